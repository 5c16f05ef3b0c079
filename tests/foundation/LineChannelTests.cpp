#include "platform/foundation/LineChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::LineChannel;

// Everything written at once, then the write end closed: the channel sees
// several lines, or parts of them, per read.
struct Pipe {
    int fds[2] { -1, -1 };
    explicit Pipe(const std::string& bytes)
    {
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fds[1]);
    }
    ~Pipe() { ::close(fds[0]); }
};

std::vector<std::string> allLines(LineChannel& channel)
{
    std::vector<std::string> lines;
    for (std::string line; channel.next(line);)
        lines.push_back(line);
    return lines;
}

TEST(LineChannel, HandsOutEachLineOnceAndKeepsWhatFollowsTheLast)
{
    Pipe pipe("one\n\ntwo\npay");
    LineChannel channel(pipe.fds[0]);
    std::string line;
    ASSERT_TRUE(channel.next(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(channel.next(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(channel.next(line));
    EXPECT_EQ(line, "two");
    // A payload after a line is the caller's to take.
    EXPECT_EQ(channel.pending(), "pay");
    // An unfinished last line is not a line.
    EXPECT_FALSE(channel.next(line));
}

TEST(LineChannel, DropsALineLongerThanItsLimitUpToItsEnd)
{
    Pipe pipe("short\n" + std::string(200, 'x') + "\nafter\n");
    LineChannel channel(pipe.fds[0], 16);
    EXPECT_EQ(allLines(channel), (std::vector<std::string> { "short", "after" }));
}

TEST(LineChannel, AWaitEndsInTimedOutWhileTheOtherSideIsSilent)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LineChannel channel(fds[0]);
    std::string line;
    EXPECT_EQ(channel.next(line, 0), LineChannel::Read::TimedOut);
    ASSERT_EQ(::write(fds[1], "late\n", 5), 5);
    EXPECT_EQ(channel.next(line, 0), LineChannel::Read::Line);
    EXPECT_EQ(line, "late");
    ::close(fds[1]);
    EXPECT_EQ(channel.next(line, 0), LineChannel::Read::End);
    ::close(fds[0]);
}

}
