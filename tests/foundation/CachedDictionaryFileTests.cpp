#include "platform/foundation/CachedDictionaryFile.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

constexpr const char* path = "/var/mobile/Library/Preferences/cached.plist";

std::string plistWithColor(const char* color)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>color</key><string>") + color
        + "</string></dict></plist>\n";
}

Value colorOf(const std::shared_ptr<const Dictionary>& dictionary)
{
    return platform::valueForKey(*dictionary, "color");
}

// Rewrites the file in place from a process of its own, keeping its size,
// its inode and its modification time to the nanosecond.
void rewriteInPlaceElsewhere(const std::string& hostPath, const std::string& bytes)
{
    struct stat before;
    ASSERT_EQ(stat(hostPath.c_str(), &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(hostPath.c_str(), O_WRONLY);
        bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        const timespec times[2] = { before.st_atim, before.st_mtim };
        written = written && futimens(fd, times) == 0;
        _exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat after;
    ASSERT_EQ(stat(hostPath.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void setModificationTime(const std::string& hostPath, time_t seconds)
{
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
}

TEST(CachedDictionaryFile, SeesAFileAppearChangeAndGo)
{
    TemporaryDeviceRoot device;
    platform::CachedDictionaryFile file(path);
    EXPECT_TRUE(file.read()->empty());

    device.writeFile(path, plistWithColor("red"));
    EXPECT_EQ(colorOf(file.read()), Value("red"));

    // Replaced by a rename with the same size and an old time: a new inode.
    std::string replacement = device.hostPath(path) + ".new";
    std::ofstream(replacement, std::ios::binary) << plistWithColor("tan");
    setModificationTime(device.hostPath(path), 1000000);
    setModificationTime(replacement, 1000000);
    EXPECT_EQ(colorOf(file.read()), Value("red"));
    ASSERT_EQ(std::rename(replacement.c_str(), device.hostPath(path).c_str()), 0);
    EXPECT_EQ(colorOf(file.read()), Value("tan"));

    ASSERT_EQ(unlink(device.hostPath(path).c_str()), 0);
    EXPECT_TRUE(file.read()->empty());
}

TEST(CachedDictionaryFile, AnOldUnchangedFileIsNotParsedAgain)
{
    TemporaryDeviceRoot device;
    device.writeFile(path, plistWithColor("red"));
    setModificationTime(device.hostPath(path), 1000000);
    platform::CachedDictionaryFile file(path);
    auto first = file.read();
    EXPECT_EQ(file.read().get(), first.get());
}

// A file system whose clock has a coarse tick can take a second write in the
// same tick without moving the time: a copy read so soon after a change is
// not trusted.
TEST(CachedDictionaryFile, SeesAnotherProcessRewriteWithTheSameSizeAndTime)
{
    TemporaryDeviceRoot device;
    device.writeFile(path, plistWithColor("red"));
    platform::CachedDictionaryFile file(path);
    EXPECT_EQ(colorOf(file.read()), Value("red"));

    rewriteInPlaceElsewhere(device.hostPath(path), plistWithColor("tan"));
    EXPECT_EQ(colorOf(file.read()), Value("tan"));
}

}
