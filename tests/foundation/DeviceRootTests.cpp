/*
 * Checks how system paths map into a host folder that acts as the device root, and back again.
 * Paths are normalised as text. Any path that is relative, empty, climbs above the root or passes
 * through a link leading outside gives nullopt.
 */
#include "platform/foundation/DeviceRoot.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

TEST(DeviceRoot, MapsSystemPathsUnderTheRoot)
{
    TemporaryDeviceRoot device;
    const std::string& root = device.root();
    EXPECT_EQ(platform::devicePath("/var/jb/vmo/Library/Preferences/x.plist"), root + "/var/jb/vmo/Library/Preferences/x.plist");
    // Doubled slashes, "." and ".." are resolved in the text, so "/var/LIY/.." cancels out without
    // LIY having to exist.
    EXPECT_EQ(platform::devicePath("/var//bin/./sbreload"), root + "/var/bin/sbreload");
    EXPECT_EQ(platform::devicePath("/var/LIY/../bin/sbreload"), root + "/var/bin/sbreload");
    EXPECT_EQ(platform::devicePath("/"), root);
    EXPECT_EQ(platform::systemPathForHostPath(root + "/var/bin/sbreload"), "/var/bin/sbreload");
    // A host path outside the root has no system path.
    EXPECT_EQ(platform::systemPathForHostPath("/etc/passwd"), std::nullopt);
}

TEST(DeviceRoot, RefusesPathsThatLeaveTheRoot)
{
    TemporaryDeviceRoot device;
    for (const char* path : { "/../etc/passwd", "/var/../../etc/passwd", "/var/../..", "relative/path", "" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::devicePath(path), std::nullopt);
    }
}

TEST(DeviceRoot, RefusesSymbolicLinksThatLeadOutside)
{
    TemporaryDeviceRoot device;
    std::filesystem::create_directories(device.hostPath("/var/inside"));
    std::filesystem::create_directory_symlink("/etc", device.hostPath("/var/escape"));
    std::filesystem::create_directory_symlink(device.hostPath("/var/inside"), device.hostPath("/var/alias"));
    std::filesystem::create_symlink("/nonexistent/target", device.hostPath("/var/dangling"));

    EXPECT_EQ(platform::devicePath("/var/escape/passwd"), std::nullopt);
    // The escaping link is refused even when the rest of the path does not exist yet. A link whose
    // target is missing is refused too.
    EXPECT_EQ(platform::devicePath("/var/escape/not/yet/there"), std::nullopt);
    EXPECT_EQ(platform::devicePath("/var/dangling"), std::nullopt);
    // A link that stays inside the device is followed as usual.
    EXPECT_EQ(platform::devicePath("/var/alias/file"), device.root() + "/var/alias/file");
}

TEST(DeviceRoot, NoRootMeansNoDevice)
{
    // The root is process-wide, so the test saves it before clearing it and restores it
    // afterwards.
    std::string saved = platform::deviceRoot();
    platform::setDeviceRoot("");
    EXPECT_EQ(platform::devicePath("/var/bin/sbreload"), std::nullopt);
    platform::setDeviceRoot(saved);
}

}
