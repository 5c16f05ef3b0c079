/*
 * These tests inject faults into property-list writes and check that the target file is either
 * wholly replaced or left byte-for-byte intact. setWriteFault selects the fault: NoSpace makes
 * writes fail, and KillBeforeRename kills the writing process after its temporary file is written.
 * Tests that expect a kill run the write in a forked child and inspect the files from the parent.
 * The write-behind test checks that a queued write is visible to reads at once and that a crash
 * loses only the write not yet on disk.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WriteBehind.h"
#include "platform/foundation/WriteFault.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

constexpr const char* configPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";

// The two dictionaries differ in one key only, so any mix-up between the old and new contents
// shows in that key.
const Dictionary before { { "activePill", "com.hollowmere.Tavrin.DatePill" }, { "other", 7 } };
const Dictionary after { { "activePill", "com.hollowmere.Tavrin.TimePill" }, { "other", 7 } };

// Lists the names of every entry in the target file's directory, so tests can spot leftover
// temporary files.
std::vector<std::string> filesBeside(const TemporaryDeviceRoot& device, const char* systemPath)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(device.hostPath(systemPath)).parent_path()))
        names.push_back(entry.path().filename().string());
    return names;
}

// Resets the fault when the test ends, even after an early ASSERT return, so later tests write
// normally.
struct ResetWriteFault {
    ~ResetWriteFault() { platform::setWriteFault(platform::WriteFault::None); }
};

TEST(WriteFault, AWriteThatFailsOnAFullDiskLeavesThePreviousFileWhole)
{
    TemporaryDeviceRoot device;
    ResetWriteFault reset;
    ASSERT_TRUE(platform::writeDictionary(configPath, before));
    std::string bytes = device.readFile(configPath);

    platform::setWriteFault(platform::WriteFault::NoSpace);
    EXPECT_FALSE(platform::writeDictionary(configPath, after));
    EXPECT_EQ(device.readFile(configPath), bytes);
    // Only the target file remains; the failed write left no temporary file beside it.
    EXPECT_EQ(filesBeside(device, configPath), std::vector<std::string> { "com.hollowmere.tavrin.config.plist" });
    // Nor is a file made where there was none.
    EXPECT_FALSE(platform::writeDictionary("/var/jb/vmo/Library/Preferences/new.plist", after));
    EXPECT_FALSE(std::filesystem::exists(device.hostPath("/var/jb/vmo/Library/Preferences/new.plist")));

    // Once there is room again, the next write goes through.
    platform::setWriteFault(platform::WriteFault::None);
    EXPECT_TRUE(platform::writeDictionary(configPath, after));
    EXPECT_EQ(platform::readDictionary(configPath), after);
}

TEST(WriteFault, AProcessKilledBetweenWriteAndRenameLeavesThePreviousFileWhole)
{
    TemporaryDeviceRoot device;
    ASSERT_TRUE(platform::writeDictionary(configPath, before));
    std::string bytes = device.readFile(configPath);

    // The fault is set in the child only, so the parent's own later writes are unaffected.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::setWriteFault(platform::WriteFault::KillBeforeRename);
        platform::writeDictionary(configPath, after);
        // Reached only if the write was not killed; _exit skips the test framework's exit handlers
        // in the child, and the status check below reports this case.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed before its rename";

    EXPECT_EQ(device.readFile(configPath), bytes);
    EXPECT_EQ(platform::readDictionary(configPath), before);
    // The temporary file it left is hidden, and the next write is not hindered by it.
    for (const auto& name : filesBeside(device, configPath))
        EXPECT_TRUE(name == "com.hollowmere.tavrin.config.plist" || name.rfind(".com.hollowmere.tavrin.config.plist.", 0) == 0) << name;
    EXPECT_TRUE(platform::writeDictionary(configPath, after));
    EXPECT_EQ(platform::readDictionary(configPath), after);
}


// A choice stored without waiting for the disk: a read sees it at once, and
// a crash before the next one is on disk loses that one only.
TEST(WriteBehind, AChoiceIsReadBackAtOnceAndACrashLosesOnlyTheChoiceNotYetWritten)
{
    TemporaryDeviceRoot device;
    ASSERT_TRUE(platform::writeDictionary(configPath, before));
    const Dictionary third { { "activePill", "com.hollowmere.Tavrin.NetworkPill" }, { "other", 7 } };

    // In a process of its own, so that the writer's thread is that process's.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Returns before the disk write is done, yet the read right after must already see
        // `after`.
        platform::writeDictionaryBehind(configPath, after);
        if (platform::readDictionary(configPath) != after)
            _exit(1);
        // The fault is set only after the first choice was queued, so it strikes the write of
        // `third`.
        platform::setWriteFault(platform::WriteFault::KillBeforeRename);
        platform::writeDictionaryBehind(configPath, third);
        platform::waitForWritesBehind();
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit 1 means the read-back failed; exit 2 means the wait returned without the kill
    // happening.
    ASSERT_FALSE(WIFEXITED(status)) << "exit status " << WEXITSTATUS(status) << " (1: the choice was not read back)";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // `after` is on disk, so only the third choice, whose write was killed, was lost.
    EXPECT_EQ(platform::readDictionary(configPath), after);
}

}
