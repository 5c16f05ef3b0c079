/*
 * Tests SimulatedDevice, which builds a device folder on the host from image folders laid over one
 * another in order, a later image's file replacing an earlier one, and adds the restart program at
 * /var/bin/sbreload. A test calls create, for a fresh root removed with the device, or open, for a
 * given root that stays, before it calls hostPath, takeRestartRequest or writeKey. The checks
 * cover copied versus shared files, what a second open keeps, how restart requests are taken, and
 * property list keys.
 */
#include "sim/supervisor/SimulatedDevice.h"

#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a program without the device root in its environment, as the host's
// restart handler does; answers its exit status.
int runWithoutEnvironment(const fs::path& program)
{
    // The parent waits for the child, so each call runs the program to its end.
    pid_t pid = fork();
    if (pid == 0) {
        char* argv[] = { const_cast<char*>("sbreload"), nullptr };
        // With no environment the program has only its own place on disk to find the device by: a
        // copy in some var/bin leaves its request in the var/run beside it.
        char* envp[] = { nullptr };
        execve(program.c_str(), argv, envp);
        // Reached only when execve fails; _exit skips the exit handlers and buffers that the child
        // shares with the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal answers -1, which no exit status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ScratchFolder {
    fs::path path;
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sim-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

}

TEST(SimulatedDevice, InstallsImagesAsCopiesWithTheRestartProgram)
{
    ScratchFolder scratch;
    fs::path image = scratch.path / "image";
    fs::create_directories(image / "var/LIY/TweakInject");
    std::ofstream(image / "var/LIY/TweakInject/Tavrin.plist") << "one";
    std::ofstream(image / "var/LIY/TweakInject/Tavrin.so") << "code";
    // The exec bit sets the .so apart from the plist: the checks below expect the .so to be shared
    // and the plist to be copied.
    fs::permissions(image / "var/LIY/TweakInject/Tavrin.so", fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(scratch.path / "outside.txt") << "outside";
    fs::create_symlink(scratch.path / "outside.txt", image / "var/LIY/linked.txt");
    fs::path overlay = scratch.path / "overlay";
    fs::create_directories(overlay / "var/LIY/TweakInject");
    std::ofstream(overlay / "var/LIY/TweakInject/Tavrin.plist") << "two";

    fs::path root;
    {
        sim::SimulatedDevice device;
        std::string error;
        // The middle folder does not exist and create still succeeds; overlay comes last, so its
        // plist ("two") replaces the image's ("one").
        ASSERT_TRUE(device.create({ image, scratch.path / "missing", overlay }, SBRELOAD_PROGRAM, error)) << error;
        root = device.root();
        std::ifstream installed(device.hostPath("/var/LIY/TweakInject/Tavrin.plist"));
        std::string text;
        installed >> text;
        EXPECT_EQ(text, "two");
        // A link out of the image arrives as a file of the device's own.
        EXPECT_FALSE(fs::is_symlink(device.hostPath("/var/LIY/linked.txt")));
        EXPECT_TRUE(fs::is_regular_file(device.hostPath("/var/LIY/linked.txt")));
        EXPECT_TRUE(fs::is_regular_file(device.hostPath("/var/bin/sbreload")));
        // A program file is the image's own, shared; what may be written is not.
        EXPECT_TRUE(fs::equivalent(image / "var/LIY/TweakInject/Tavrin.so", device.hostPath("/var/LIY/TweakInject/Tavrin.so")));
        // The writable plist is the device's own copy, so writes on the device cannot reach the
        // overlay.
        EXPECT_FALSE(fs::equivalent(overlay / "var/LIY/TweakInject/Tavrin.plist", device.hostPath("/var/LIY/TweakInject/Tavrin.plist")));
    }
    EXPECT_FALSE(fs::exists(root)) << "the device root goes with the device";
    EXPECT_TRUE(fs::is_regular_file(image / "var/LIY/TweakInject/Tavrin.so")) << "a shared program file stays in the image";
}

// The person's data (under /var/mobile) comes from the images only while the
// device has none: a device opened again keeps what was changed on it, and
// takes the product's files anew.
TEST(SimulatedDevice, OpeningAgainKeepsThePersonsDataAndRenewsTheProduct)
{
    ScratchFolder scratch;
    fs::path image = scratch.path / "image", overlay = scratch.path / "overlay", root = scratch.path / "root";
    fs::create_directories(image / "var/mobile/Library/Weather");
    fs::create_directories(image / "var/LIY");
    std::ofstream(image / "var/mobile/Library/Weather/WeatherSource.plist") << "sunny";
    std::ofstream(image / "var/mobile/Library/Weather/Notes.txt") << "image";
    std::ofstream(image / "var/LIY/Tavrin.plist") << "build";
    fs::create_directories(overlay / "var/mobile/Library/Weather");
    std::ofstream(overlay / "var/mobile/Library/Weather/Notes.txt") << "overlay";
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        std::string text;
        in >> text;
        return text;
    };
    {
        sim::SimulatedDevice device;
        std::string error;
        // The root does not exist yet, so this first open fills it wholly from the images.
        ASSERT_TRUE(device.open(root, { image, overlay }, SBRELOAD_PROGRAM, error)) << error;
        // Within one start, a later image still wins.
        EXPECT_EQ(read(root / "var/mobile/Library/Weather/Notes.txt"), "overlay");
    }
    // Changes made while the device is closed: a file of the person's data rewritten, another
    // removed, and a product file outside /var/mobile spoiled.
    std::ofstream(root / "var/mobile/Library/Weather/WeatherSource.plist") << "rain";
    std::ofstream(root / "var/LIY/Tavrin.plist") << "stale";
    fs::remove(root / "var/mobile/Library/Weather/Notes.txt");
    {
        sim::SimulatedDevice device;
        std::string error;
        ASSERT_TRUE(device.open(root, { image, overlay }, SBRELOAD_PROGRAM, error)) << error;
    }
    // Under /var/mobile a file the device still has is kept ("rain"), and a missing one comes from
    // the images again with the later image winning ("overlay"); outside it the images' file
    // replaces the device's ("build").
    EXPECT_EQ(read(root / "var/mobile/Library/Weather/WeatherSource.plist"), "rain");
    EXPECT_EQ(read(root / "var/mobile/Library/Weather/Notes.txt"), "overlay") << "a file the person removed comes back";
    EXPECT_EQ(read(root / "var/LIY/Tavrin.plist"), "build");
}

TEST(SimulatedDevice, TheRestartProgramAsksOnceAndReturnsAtOnce)
{
    sim::SimulatedDevice device;
    std::string error;
    // Even with no images the device gets the restart program.
    ASSERT_TRUE(device.create({}, SBRELOAD_PROGRAM, error)) << error;
    EXPECT_FALSE(device.takeRestartRequest());
    // Exit status 0 while nothing yet acts on the request: the program does not wait for the
    // restart.
    EXPECT_EQ(runWithoutEnvironment(device.hostPath("/var/bin/sbreload")), 0);
    EXPECT_TRUE(device.takeRestartRequest());
    EXPECT_FALSE(device.takeRestartRequest());
    // Two runs before a take do not count up: one take clears them both.
    EXPECT_EQ(runWithoutEnvironment(device.hostPath("/var/bin/sbreload")), 0);
    EXPECT_EQ(runWithoutEnvironment(device.hostPath("/var/bin/sbreload")), 0);
    EXPECT_TRUE(device.takeRestartRequest()) << "two requests restart once";
    EXPECT_FALSE(device.takeRestartRequest());
}

TEST(SimulatedDevice, WithoutTheSupervisorSocketTheRequestIsLeftAsAFile)
{
    ScratchFolder scratch;
    fs::create_directories(scratch.path / "var/bin");
    fs::create_directories(scratch.path / "var/run");
    fs::copy_file(SBRELOAD_PROGRAM, scratch.path / "var/bin/sbreload");
    EXPECT_EQ(runWithoutEnvironment(scratch.path / "var/bin/sbreload"), 0);
    // The request lands in the var/run beside the program's var/bin even with no one listening,
    // and the program still answers 0.
    EXPECT_TRUE(fs::exists(scratch.path / "var/run/sbreload.request"));

    // Outside a device it refuses.
    EXPECT_EQ(runWithoutEnvironment(SBRELOAD_PROGRAM), 1);
}

TEST(SimulatedDevice, WritesAndRemovesPropertyListKeys)
{
    sim::SimulatedDevice device;
    std::string error;
    ASSERT_TRUE(device.create({}, SBRELOAD_PROGRAM, error)) << error;
    const std::string path = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
    // pillScale, then enable, then pillScale again with nullopt, which removes it, so the file
    // ends with the one bool key.
    ASSERT_TRUE(device.writeKey(path, "pillScale", Value(1.5), error)) << error;
    ASSERT_TRUE(device.writeKey(path, "enable", Value(false), error)) << error;
    ASSERT_TRUE(device.writeKey(path, "pillScale", std::nullopt, error)) << error;
    auto dictionary = platform::readDictionaryAtHostPath(device.hostPath(path).string());
    EXPECT_EQ(dictionary.size(), 1u);
    EXPECT_TRUE(dictionary["enable"].isBool());
    EXPECT_FALSE(dictionary["enable"].asBool());
}
