/*
 * Tests the notification pill. A banner request goes through the banner presenter; the pill
 * captures it, hides or keeps the stock banner as the settings say, shows the app name, title or
 * message, and posts its details under TavrinNotification::notificationBanner. The fixture's
 * arrive presents a request, runs the run loop once so the banner's views get their first layout
 * pass, and then returns that banner's state. stateOf returns a state named "missing" when no
 * banner has the identifier, so tests can check that a list entry never became a banner. TearDown
 * lets the pill's hold run out before the next test.
 */
#include "EventFixture.h"

#include "framework/TavrinNotifications.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/services/applications/LaunchRecord.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/UIApplication.h"
#include "platform/services/applications/NamedImages.h"
#include "platform/services/banners/BannerPresenter.h"
#include "platform/services/banners/NotificationViews.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

using namespace tavrin::test;
namespace banners = platform::banners;

namespace {

// Bundle identifier used by most requests; the pill names it "Messages".
constexpr const char* messages = "com.apple.MobileSMS";

class NotificationPillTest : public EventPillTest {
protected:
    void TearDown() override
    {
        // Fifteen seconds outlasts the ten-second hold measured in
        // ThePillHoldsThePlaceForItsDuration, so no pill or banner timer carries into the next
        // test.
        advance(15.0);
        EventPillTest::TearDown();
    }

    // A notification arrives; its views get their first layout pass.
    banners::BannerState arrive(banners::NotificationRequest request)
    {
        // Requests without an identifier get "n1", "n2" and so on. The counter is static, so
        // identifiers never repeat across the tests in the process.
        if (!request.identifier)
            request.identifier = "n" + std::to_string(++s_count);
        banners::present(request);
        // A zero advance runs work that is already due without moving the clock. This is what
        // gives the new views their layout pass.
        advance(0);
        return stateOf(*request.identifier);
    }

    banners::BannerState stateOf(const std::string& identifier)
    {
        for (const auto& banner : banners::banners()) {
            if (banner.identifier == identifier)
                return banner;
        }
        return { "missing" };
    }

    std::string pillText()
    {
        auto found = labels(notificationPill);
        // Empty when the pill has no label, so a missing view shows up as a failed comparison, not
        // a crash.
        return found.empty() ? std::string() : found[0]->text();
    }

    // Fires the pill's tap handler the way the tap gesture would.
    void tap() { rt::send(controllerOf(notificationPill), TavrinContentModule::sel_tapGestureFired); }

    static inline int s_count { 0 };
};

}

TEST_F(NotificationPillTest, ABannerIsCapturedOnceAndHidden)
{
    makeContainer();
    auto banner = arrive({ .bundleIdentifier = messages, .title = "Dinner", .message = "At eight?", .identifier = "first" });
    EXPECT_TRUE(banner.hidden);
    EXPECT_TRUE(banner.onScreen);
    EXPECT_EQ(activePill(), notificationPill);
    EXPECT_EQ(pillText(), "Messages");
    // The pill's icon must be the very image object named for the bundle identifier, not a copy.
    EXPECT_EQ(imageViews(notificationPill)[0]->image(), platform::images::named(messages).get());
    Dictionary userInfo = lastUserInfo(TavrinNotification::notificationBanner);
    EXPECT_EQ(userInfo["appIdentifier"].asString(), messages);
    EXPECT_EQ(userInfo["notificationIdentifier"].asString(), "first");

    // Later layout passes of the same view capture nothing.
    size_t before = posted(TavrinNotification::notificationBanner).size();
    // Forces another layout pass on every window. A banner view that was already captured must not
    // post again.
    for (const auto& window : UIWindow::allWindows())
        rt::send(static_cast<UIView*>(window), UIView::sel_setNeedsLayout);
    advance(0.1);
    EXPECT_EQ(posted(TavrinNotification::notificationBanner).size(), before);
}

TEST_F(NotificationPillTest, TheListIsNotABannerAndABannerWithoutIconsIsOnlyHidden)
{
    makeContainer();
    // A request marked inList stays in the list. Nothing is posted and no banner state exists for
    // it.
    arrive({ .bundleIdentifier = messages, .title = "In the list", .identifier = "list1", .inList = true });
    EXPECT_TRUE(posted(TavrinNotification::notificationBanner).empty());
    EXPECT_EQ(stateOf("list1").identifier, "missing");

    // A banner whose icon name is "none" is hidden, but it posts nothing and leaves the time pill
    // in place.
    auto banner = arrive({ .bundleIdentifier = messages, .iconName = "none" });
    EXPECT_TRUE(banner.hidden);
    EXPECT_TRUE(posted(TavrinNotification::notificationBanner).empty());
    EXPECT_EQ(activePill(), timePill);
}

TEST_F(NotificationPillTest, TheSettingsChooseTheTextAndTheStockBanner)
{
    makeContainer();
    struct Case {
        int content;
        std::optional<std::string> message;
        const char* text;
    };
    // notifContent 2 shows the message and falls back to the app name when there is none. 1 shows
    // the title. An unknown value such as 5 shows the app name.
    const Case cases[] = {
        { 2, "the message", "the message" },
        { 2, std::nullopt, "Messages" },
        { 1, "the message", "the title" },
        { 5, "the message", "Messages" },
    };
    for (const auto& test : cases) {
        // hideStockBanner off, so every banner in these cases stays visible.
        writeSettings({ { "notifContent", Value(test.content) }, { "hideStockBanner", Value(false) } });
        auto banner = arrive({ .bundleIdentifier = messages, .title = "the title", .message = test.message });
        EXPECT_FALSE(banner.hidden);
        EXPECT_EQ(lastUserInfo(TavrinNotification::notificationBanner)["appName"].asString(), test.text) << test.content;
        EXPECT_EQ(pillText(), test.text);
    }
}

TEST_F(NotificationPillTest, ATapExpandsTheBannerOrOpensTheApplication)
{
    makeContainer();
    arrive({ .bundleIdentifier = messages, .title = "Hi", .identifier = "tap1" });
    tap();
    // A tap posts under the banner notification name with the banner's identifier appended. It
    // also expands the banner and unhides it.
    EXPECT_EQ(posted(std::string(TavrinNotification::notificationBanner) + "tap1").size(), 1u);
    auto banner = stateOf("tap1");
    EXPECT_FALSE(banner.hidden);
    EXPECT_TRUE(banner.expanded);
    EXPECT_EQ(activePill(), notificationPill);

    // This process has no SpringBoard: its application records the request.
    rt::addMethod(UIApplication::classObject(), SpringBoard::sel_launchApplicationWithIdentifier_suspended, [](rt::Object*, rt::SEL, std::string identifier, bool) {
        // Records the identifier and reports success, so launchedApplications can show what the
        // pill asked to open.
        platform::applications::recordLaunch(identifier);
        return true;
    });
    // With tapToOpen on, a tap opens the banner's app instead of expanding it.
    writeSettings({ { "tapToOpen", Value(true) } });
    platform::applications::forgetLaunches();
    tap();
    EXPECT_EQ(platform::applications::launchedApplications(), std::vector<std::string> { messages });
}

// A device that runs for weeks sees thousands of banners: those long gone
// are let go, and what the device reports of them stays.
TEST_F(NotificationPillTest, BannersLongGoneAreLetGoWithTheirStateKept)
{
    makeContainer();
    // Counts live SpringBoard banner windows. This is how the test sees whether old banners were
    // released.
    auto bannerWindows = [] {
        size_t count = 0;
        for (auto* window : UIWindow::allWindows())
            count += window->isKindOfClass(SBBannerWindow::classObject()) ? 1 : 0;
        return count;
    };
    arrive({ .bundleIdentifier = messages, .title = "Oldest", .identifier = "old0" });
    // Expanded from the pill: it stays as long as its long look is open.
    tap();
    // Forty banners seven seconds apart. By the end, each early banner is long past its hold.
    for (int i = 1; i <= 40; ++i) {
        arrive({ .bundleIdentifier = messages, .title = "Many", .identifier = "old" + std::to_string(i) });
        advance(7);
    }
    // Released banners give up their windows. The expanded oldest one is kept because its long
    // look is still open.
    EXPECT_LE(bannerWindows(), 10u);
    auto oldest = stateOf("old0");
    EXPECT_TRUE(oldest.expanded);
    EXPECT_TRUE(oldest.onScreen);
    // old1 was let go, yet its state still reads hidden, off screen and not expanded.
    auto early = stateOf("old1");
    EXPECT_TRUE(early.hidden);
    EXPECT_FALSE(early.onScreen);
    EXPECT_FALSE(early.expanded);

    // The latest banner still answers its pill.
    arrive({ .bundleIdentifier = messages, .title = "Last", .identifier = "latest" });
    tap();
    EXPECT_TRUE(stateOf("latest").expanded);
    EXPECT_FALSE(stateOf("latest").hidden);
}

TEST_F(NotificationPillTest, ThePillHoldsThePlaceForItsDuration)
{
    makeContainer();
    arrive({ .bundleIdentifier = messages, .title = "One" });
    advance(4.0);
    arrive({ .bundleIdentifier = "com.apple.mobilemail", .title = "Two" });
    EXPECT_EQ(pillText(), "Mail");
    // The second arrival restarted the ten-second hold. 4 s in plus 9.999 s still shows the pill,
    // and 10 s after the second arrival the time pill is back.
    advance(9.999);
    EXPECT_EQ(activePill(), notificationPill);
    advance(0.001);
    EXPECT_EQ(activePill(), timePill);

    // A zero or negative duration never holds the place. After 0.01 s the time pill shows.
    for (double duration : { 0.0, -3.0 }) {
        writeSettings({ { "notificationDuration", Value(duration) } });
        arrive({ .bundleIdentifier = messages });
        advance(0.01);
        EXPECT_EQ(activePill(), timePill) << duration;
    }
}

TEST_F(NotificationPillTest, AnotherTemporaryPillKeepsThePlace)
{
    makeContainer();
    // Takes the place with the battery pill (not requested permanently). The notification must not
    // displace it, even after its own hold ends.
    m_container->requestPillForIdentifier(batteryPill, false);
    arrive({ .bundleIdentifier = messages });
    EXPECT_EQ(activePill(), batteryPill);
    advance(10.0);
    EXPECT_EQ(activePill(), batteryPill);
    // Gives the battery pill back so the next test starts from the time pill.
    m_container->sacrificePillForIdentifier(batteryPill);
}

TEST_F(NotificationPillTest, LayoutAndSelection)
{
    makeContainer();
    // The notification pill cannot be chosen by the user as a pill.
    EXPECT_FALSE(rt::send(controllerOf(notificationPill), TavrinContentModule::sel_userSelectable));
    layOut(notificationPill, 61.667, 21.333);
    // At a height of 21.333, the icon is 21.333 − 10 = 11.333 square and centred at y 5. The label
    // starts 4 points after the icon (8 + 11.333 + 4 = 23.333) and ends at 59.667, 2 points short
    // of the width.
    expectRect(imageViews(notificationPill)[0]->frame(), 8, 5, 11.333, 11.333);
    CGRect label = labels(notificationPill)[0]->frame();
    EXPECT_NEAR(label.origin.x, 23.333, 0.001);
    EXPECT_NEAR(label.size.width, 36.334, 0.001);
}
