#include "EventFixture.h"

#include "modules/network/NetworkData.h"
#include "platform/services/network/Ifaddrs.h"
#include "platform/services/network/InterfaceTable.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <cstdint>

using namespace tavrin::test;
namespace network = platform::network;

namespace {

constexpr uint32_t mebibyte = 1u << 20;

void setCounters(const std::string& name, uint32_t received, uint32_t sent)
{
    ASSERT_TRUE(network::setInterface(name, { .receivedBytes = received, .sentBytes = sent }));
}

}

TEST(NetworkData, FormatSpeed)
{
    const std::pair<int64_t, const char*> cases[] = {
        { 1023, "0.00" }, { 1024, "0.00" }, { 5243, "0.01" }, { mebibyte, "1.00" },
        { 3 * mebibyte + mebibyte / 2, "3.50" }, { -5, "0.00" }, { INT64_MIN, "0.00" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatSpeed(bytes), text) << bytes;
}

TEST(NetworkData, SumsActiveLinkLayerEntriesIn32Bits)
{
    network::useScriptedTable();
    // Up or running is enough; neither is not.
    ASSERT_TRUE(network::setInterface("en1", { .up = false, .running = true, .receivedBytes = 10, .sentBytes = 1 }));
    ASSERT_TRUE(network::setInterface("en2", { .up = true, .running = false, .receivedBytes = 20, .sentBytes = 2 }));
    ASSERT_TRUE(network::setInterface("utun0", { .up = false, .running = false, .receivedBytes = 40, .sentBytes = 4 }));
    setCounters("lo0", UINT32_MAX, 8);
    EXPECT_EQ(getNetworkData(), std::make_pair(uint32_t(UINT32_MAX + 30u), uint32_t(11)));

    // A table of a thousand interfaces.
    network::useScriptedTable();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(network::setInterface("en" + std::to_string(i + 10), { .receivedBytes = 3, .sentBytes = 1 }));
    EXPECT_EQ(getNetworkData(), std::make_pair(uint32_t(3000), uint32_t(1000)));

    network::setTableUnreadable(true);
    bsd::ifaddrs* list = nullptr;
    EXPECT_EQ(bsd::getifaddrs(&list), -1);
    EXPECT_EQ(getNetworkData(), std::make_pair(uint32_t(0), uint32_t(0)));
    network::setTableUnreadable(false);
    network::useScriptedTable();
}

TEST(NetworkData, LiveTableListsTheMachinesInterfaces)
{
    network::useLiveTable();
    auto interfaces = network::interfaces();
    network::useScriptedTable();
    ASSERT_TRUE(interfaces);
    EXPECT_FALSE(interfaces->empty());
}

// The sampling loop is module-wide and runs for the life of the process, so
// its whole story is one test.
TEST_F(EventPillTest, NetworkPillSamplesOncePerSecond)
{
    setCounters("en0", 5'000'000, 7'000);
    writeConfig({ { "activePill", Value(networkPill) } });
    makeContainer();
    ASSERT_EQ(activePill(), networkPill);
    auto texts = [&] {
        auto found = labels(networkPill);
        return found.size() == 2 ? std::make_pair(found[0]->text(), found[1]->text()) : std::make_pair(std::to_string(found.size()) + " labels", std::string("?"));
    };
    // The first sample has no interval behind it.
    EXPECT_EQ(texts(), std::make_pair(std::string("0.00"), std::string("0.00")));

    setCounters("en0", 5'000'000 + mebibyte, 7'000 + 1023);
    advance(1.0);
    EXPECT_EQ(texts(), std::make_pair(std::string("1.00"), std::string("0.00")));

    // A second layout pass does not start another loop (which would sample
    // at once).
    setCounters("en0", 5'000'000 + 3 * mebibyte, 7'000 + 1023);
    layOut(networkPill, 120, 30);
    EXPECT_EQ(texts().first, "1.00");
    advance(1.0);
    EXPECT_EQ(texts().first, "2.00");
    advance(1.0);
    EXPECT_EQ(texts().first, "0.00");

    // A wrap of the 32-bit sum shows 0.00 once; the next interval is right.
    setCounters("en0", UINT32_MAX - 295, 0);
    advance(1.0);
    setCounters("en0", 200, 0);
    advance(1.0);
    EXPECT_EQ(texts(), std::make_pair(std::string("0.00"), std::string("0.00")));
    setCounters("en0", 200 + 3 * mebibyte + mebibyte / 2, 0);
    advance(1.0);
    EXPECT_EQ(texts().first, "3.50");

    // An interface that drops out: 0.00 for that interval, then right again.
    setCounters("en1", 8 * mebibyte, 0);
    advance(1.0);
    EXPECT_EQ(texts().first, "8.00");
    ASSERT_TRUE(network::removeInterface("en1"));
    advance(1.0);
    EXPECT_EQ(texts().first, "0.00");
    setCounters("en0", 200 + 4 * mebibyte + mebibyte / 2, 0);
    advance(1.0);
    EXPECT_EQ(texts().first, "1.00");

    // An unreadable table reads as nothing; the next sample carries the sums.
    network::setTableUnreadable(true);
    advance(1.0);
    EXPECT_EQ(texts().first, "0.00");
    network::setTableUnreadable(false);
    advance(1.0);
    EXPECT_EQ(texts().first, "4.50");

    // Laid out at 120 × 30.
    layOut(networkPill, 120, 30);
    auto images = imageViews(networkPill);
    auto found = labels(networkPill);
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(found.size(), 2u);
    expectRect(images[0]->frame(), 6, 11, 6, 8);
    expectRect(found[0]->frame(), 12, 0, 48, 30);
    expectRect(images[1]->frame(), 60, 11, 6, 8);
    expectRect(found[1]->frame(), 66, 0, 48, 30);
    EXPECT_TRUE(found[0]->marqueeEnabled() && found[0]->marqueeRunning());
    EXPECT_TRUE(images[0]->image() && images[0]->image()->isTemplate());
    expectColor(images[0]->tintColor(), 0.45, 0.91, 0.18, 1.0);
    expectColor(images[1]->tintColor(), 0.91, 0.19, 0.18, 1.0);
}
