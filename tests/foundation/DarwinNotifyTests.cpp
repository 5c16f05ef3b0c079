/*
 * Tests notify posting within one process and between processes, under a temporary device root. A
 * helper program is spawned to post, or to observe, from another process. The fixture puts the
 * main run loop on the real clock so the tests can wait for other processes. On teardown it
 * cancels every token it took and returns the loop to a manual clock. The tests also cover a
 * device root too long for a socket address, the monitor, removal of sockets whose process is
 * gone, and refusal of posts from another user.
 */
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Spawn.h"

#include "TestPrograms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

constexpr const char* respring = "com.hollowmere.tavrin/respring";

class DarwinNotify : public ::testing::Test {
protected:
    void SetUp() override { m_loop->useRealClock(); }
    void TearDown() override
    {
        for (auto& token : m_tokens)
            platform::notify::cancel(token);
        m_loop->useManualClock(0);
    }

    // Observes a name, counting deliveries that arrive on the main thread.
    void observe(const std::string& name, std::vector<std::string>& received, bool stopOnArrival = true)
    {
        // A delivery off the main thread is recorded as a marker, so it fails the comparison.
        // Stopping the loop lets runUntilDelivered return before its bound.
        m_tokens.push_back(platform::notify::observe(name, [this, &received, stopOnArrival](const std::string& arrived) {
            received.push_back(NSRunLoop::isMainThread() ? arrived : "off the main thread");
            if (stopOnArrival)
                m_loop->stop();
        }));
    }
    // Waits for a delivery on the main run loop, bounded in case it never comes.
    void runUntilDelivered() { m_loop->runUntilDate(m_loop->now() + 20); }

    int postFromAnotherProcess(const std::string& root, const std::string& name)
    {
        int status = 0;
        // The helper's exit status is returned for the caller to check.
        platform::spawnAndWait("/var/bin/helper", { "helper", "post", root, name }, platform::WaitNone, &status);
        return status;
    }

    NSRunLoop* m_loop = NSRunLoop::mainRunLoop();
    std::vector<rt::Ref<rt::Object>> m_tokens;
};

TEST_F(DarwinNotify, PostsReachTheOtherProcessOnItsRunLoop)
{
    TemporaryDeviceRoot device;
    tavrin::test::installHelper(device, "/var/bin/helper");

    // This process observes, another posts.
    std::vector<std::string> received;
    observe(respring, received);
    ASSERT_EQ(postFromAnotherProcess(device.root(), respring), 0);
    runUntilDelivered();
    EXPECT_EQ(received, std::vector<std::string> { respring });

    // Another process observes, this one posts.
    int ready[2];
    // The helper gets the pipe's write end. The test waits for five bytes from it, so the post
    // cannot come before the helper observes.
    ASSERT_EQ(pipe(ready), 0);
    pid_t observer = platform::spawn("/var/bin/helper", { "helper", "observe", device.root(), "other/name", std::to_string(ready[1]) });
    ASSERT_GT(observer, 0);
    // With the parent's write end closed, a helper that dies without writing makes read return
    // short instead of hanging.
    close(ready[1]);
    char buffer[5];
    ASSERT_EQ(read(ready[0], buffer, sizeof buffer), 5);
    close(ready[0]);
    platform::notify::post("other/name");
    int status = 0;
    // The helper's zero exit is the test's evidence that the post reached it.
    ASSERT_EQ(waitpid(observer, &status, 0), observer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DarwinNotify, ARootTooLongForASocketAddressStillWorks)
{
    TemporaryDeviceRoot base;
    // 120 extra characters make socket paths under this root longer than sockaddr_un's sun_path
    // can hold.
    std::string longRoot = base.root() + "/" + std::string(120, 'd');
    std::filesystem::create_directories(longRoot);
    platform::setDeviceRoot(longRoot);
    std::filesystem::create_directories(longRoot + "/var/bin");
    std::filesystem::copy_file(TEST_HELPER_PROGRAM, longRoot + "/var/bin/helper");

    std::vector<std::string> received;
    observe(respring, received);
    ASSERT_EQ(postFromAnotherProcess(longRoot, respring), 0);
    runUntilDelivered();
    EXPECT_EQ(received, std::vector<std::string> { respring });
}

TEST_F(DarwinNotify, ThePostingProcessGetsItsOwnPostsLaterOnItsRunLoop)
{
    TemporaryDeviceRoot device;
    std::vector<std::string> received;
    // No stop on arrival: runUntilIdle returns by itself.
    observe("local", received, false);
    m_loop->useManualClock(0);
    platform::notify::post("local");
    platform::notify::post("unobserved");
    // On the manual clock, a post in this process is delivered only when the run loop runs.
    EXPECT_TRUE(received.empty());
    m_loop->runUntilIdle();
    EXPECT_EQ(received, std::vector<std::string> { "local" });

    // After cancel, the same name is no longer delivered.
    platform::notify::cancel(m_tokens.back());
    platform::notify::post("local");
    m_loop->runUntilIdle();
    EXPECT_EQ(received.size(), 1u);
}

// The monitor sees this process's posts at once and other processes' posts
// on the main run loop, whether anything here observes them or not.
TEST_F(DarwinNotify, TheMonitorSeesEveryPostObservedOrNot)
{
    TemporaryDeviceRoot device;
    tavrin::test::installHelper(device, "/var/bin/helper");
    std::vector<std::string> seen;
    platform::notify::setMonitor([&](const std::string& name) {
        seen.push_back(name);
        if (name == "from/elsewhere")
            m_loop->stop();
    });
    platform::notify::post("from/here");
    // The monitor sees this process's own post at once, before the loop runs.
    EXPECT_EQ(seen, std::vector<std::string> { "from/here" });
    ASSERT_EQ(postFromAnotherProcess(device.root(), "from/elsewhere"), 0);
    runUntilDelivered();
    EXPECT_EQ(seen, (std::vector<std::string> { "from/here", "from/elsewhere" }));

    // A null monitor removes it.
    platform::notify::setMonitor(nullptr);
    platform::notify::post("after");
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DarwinNotify, SocketsOfProcessesThatAreGoneAreRemoved)
{
    TemporaryDeviceRoot device;
    std::vector<std::string> received;
    observe("any", received);
    // A socket file named for a process id assumed not to exist. Posting is expected to remove it.
    std::string stale = device.hostPath("/var/run/notify/999999999.sock");
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(stale));
    platform::notify::post("nobody");
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(DarwinNotify, PostsFromAnotherUserAreRefused)
{
    // Changing to another user id needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to post as another user";
    TemporaryDeviceRoot device;
    tavrin::test::installHelper(device, "/var/bin/helper");
    std::vector<std::string> received;
    observe("refused", received);
    observe("accepted", received);
    // Let the other user reach the socket, so that only the check stands in its way.
    for (const char* folder : { "", "/var", "/var/run", "/var/run/notify" })
        chmod(device.hostPath(folder).c_str(), 0755);
    std::string socketPath = device.hostPath("/var/run/notify/" + std::to_string(getpid()) + ".sock");
    chmod(socketPath.c_str(), 0777);

    pid_t child = fork();
    if (child == 0) {
        // Exit 2 when the child cannot switch to the other user and group ids.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        // Exit 0 means the datagram was sent, so only the receiver's own check can drop it.
        _exit(sendto(fd, "refused", 7, 0, reinterpret_cast<sockaddr*>(&address), sizeof address) == 7 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not send: " << status;

    // Datagrams arrive in order: once "accepted" is in, "refused" was seen and dropped.
    ASSERT_EQ(postFromAnotherProcess(device.root(), "accepted"), 0);
    // If "refused" had been accepted, it would come before "accepted" and fail this comparison.
    runUntilDelivered();
    EXPECT_EQ(received, std::vector<std::string> { "accepted" });
}

}
