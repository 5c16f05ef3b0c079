/*
 * These tests run the spawn functions against a temporary device root. A copy of the helper
 * program is installed at a device path and run with the given arguments; the test then checks the
 * exit status and the file the helper wrote. The second test checks that programs which cannot
 * start return -1.
 */
#include "platform/foundation/Spawn.h"

#include "TestPrograms.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

TEST(Spawn, RunsTheDeviceProgramWithItsArgumentsAndNoEnvironment)
{
    TemporaryDeviceRoot device;
    tavrin::test::installHelper(device, "/var/bin/recorder");
    std::string record = device.hostPath("/ran.txt");
    int status = 0;
    // The platform's option 4 asks for exited children, which is what waiting does anyway.
    int result = platform::spawnAndWait("/var/bin/recorder", { "recorder", "record", record, "two words" }, platform::WaitExited, &status);
    EXPECT_GT(result, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // "environment: 0" shows the child was started with no environment variables at all.
    EXPECT_EQ(device.readFile("/ran.txt"), "recorder\nrecord\n" + record + "\ntwo words\nenvironment: 0\n");
}

TEST(Spawn, AProgramThatCannotStartIsNotWaitedFor)
{
    TemporaryDeviceRoot device;
    // A missing program and a plain text file both fail to start and return -1 without any wait.
    EXPECT_EQ(platform::spawnAndWait("/var/bin/missing", { "missing" }), -1);
    device.writeFile("/var/bin/not-executable", "just text");
    EXPECT_EQ(platform::spawnAndWait("/var/bin/not-executable", { "x" }), -1);
    // A path that uses ".." to climb above the device root is refused as well.
    EXPECT_EQ(platform::spawn("/../bin/sh", { "sh" }), -1);
}

}
