// The status-bar and system-event hooks as SpringBoard runs them: this
// program plays SpringBoard on iOS 14 (its environment says so, so the host
// installs its SpringBoard hooks as it loads), with the platform's own
// SpringBoard, status bars and controllers, and the host's real pill container.

#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/SparkAppList.h"
#include "platform/springboard/ControlCenter.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBRemoteTransientOverlayHostViewController.h"
#include "platform/springboard/SBScreenWakeAnimationController.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewController.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrin::test::TemporaryDeviceRoot;

// Reset to an empty dictionary before every test; the tests write into it to change settings.
constexpr const char* settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
// Both selectors are sent by name to a status bar's foreground view. One fetches its cutout view;
// the other tells whether a change listener is attached.
const rt::Sel<UIView*()> sel_cutoutView { "cutoutView" };
const rt::Sel<bool()> sel_hasChangeListener { "hasChangeListener" };

class SystemHooks : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_device = std::make_unique<TemporaryDeviceRoot>();
        // The manual clock is set before SpringBoard launches, so timers move only when a test
        // idles or advances the run loop.
        NSRunLoop::mainRunLoop()->useManualClock(1709629500);
        s_springBoard = SpringBoard::launch();
        s_springBoard->showWindows();
        NSRunLoop::mainRunLoop()->runUntilIdle();
        // No name and no object means every notification is observed. Only names starting with
        // Tavrin are recorded, with their object.
        NSNotificationCenter::defaultCenter()->addObserverForName(std::nullopt, nullptr, [](NSNotification* notification) {
            if (notification->name().starts_with("Tavrin"))
                s_posted.push_back({ notification->name(), notification->object() });
        });
    }

    static void TearDownTestSuite() { s_device.reset(); }

    void SetUp() override
    {
        // Each test starts with empty settings and an empty blacklist, on the home screen.
        platform::writeDictionary(settingsPath, {});
        SparkAppList::setAppList({}, "com.hollowmere.tavrinprefs.blacklist", "Disabled Apps");
        s_springBoard->pressHomeButton();
        idle();
        // Cleared after idling, so notifications caused by the home-button press are dropped.
        s_posted.clear();
    }

    static void idle() { NSRunLoop::mainRunLoop()->runUntilIdle(); }
    static void advance(double seconds) { NSRunLoop::mainRunLoop()->advance(seconds); }

    static std::vector<std::string> postedNames()
    {
        std::vector<std::string> names;
        for (const auto& post : s_posted)
            names.push_back(post.name);
        return names;
    }

    static rt::Ref<UIViewController> container() { return TavrinPillContainer::sharedInstance(); }
    static UIView* containerView() { return rt::send(container().get(), TavrinPillContainer::sel_containerView).get(); }
    static UIColor* foregroundColor() { return rt::send(container().get(), TavrinPillContainer::sel_foregroundColor).get(); }
    static UIView* cutout(UIStatusBar_Base* statusBar) { return rt::send(statusBar->foregroundView(), sel_cutoutView); }

    struct Post {
        std::string name;
        // Compared by identity only.
        rt::Object* object;
    };
    static inline std::unique_ptr<TemporaryDeviceRoot> s_device;
    static inline SpringBoard* s_springBoard = nullptr;
    static inline std::vector<Post> s_posted;
};

TEST_F(SystemHooks, TheCutoutErasesTheLeftThirdAndShowsTheClockWhenThePillIsMeantToHide)
{
    ASSERT_NE(container(), nullptr);
    UIView* erasing = cutout(s_springBoard->statusBar());
    ASSERT_NE(erasing, nullptr);
    double width = UIScreen::mainScreen()->bounds().size.width;
    // The cutout covers the left third of the screen, 40 high.
    EXPECT_EQ(erasing->frame(), CGRectMake(0, 0, width / 3, 40));
    EXPECT_EQ(erasing->superview(), s_springBoard->statusBar()->foregroundView()->superview());
    // The destOut compositing filter makes the cutout erase what is drawn beneath it.
    EXPECT_EQ(erasing->layer()->compositingFilter(), std::optional<std::string>("destOut"));
    EXPECT_FALSE(erasing->isHidden());

    // A blacklisted application in front: the stock clock comes back.
    SparkAppList::setAppList({ "com.example.blocked" }, "com.hollowmere.tavrinprefs.blacklist", "Disabled Apps");
    s_springBoard->setFrontMostApplication(SBApplication::applicationWithBundleIdentifier("com.example.blocked").get());
    // A style request makes the hooks look at the front application again.
    s_springBoard->requestStatusBarStyle(3);
    idle();
    EXPECT_TRUE(erasing->isHidden());
    // On the home screen the blacklist is not asked, whatever was last in front.
    s_springBoard->pressHomeButton();
    idle();
    EXPECT_FALSE(erasing->isHidden());

    // Locked: erased unless the user hid the pill on the lock screen.
    s_springBoard->lockDevice();
    // Waking after locking brings the lock screen up.
    s_springBoard->wakeScreen();
    idle();
    EXPECT_FALSE(erasing->isHidden());
    platform::writeDictionary(settingsPath, { { "enableLS", false } });
    // A style request re-evaluates the cutout after the setting changes.
    s_springBoard->requestStatusBarStyle(1);
    idle();
    EXPECT_TRUE(erasing->isHidden());
}

TEST_F(SystemHooks, TheControlCentreKeepsItsClock)
{
    s_springBoard->setControlCenterShown(true);
    idle();
    UIStatusBar_Base* statusBar = s_springBoard->controlCenterStatusBar();
    ASSERT_NE(cutout(statusBar), nullptr);
    // The Control Centre bar gets its own cutout, but keeps it hidden.
    EXPECT_TRUE(cutout(statusBar)->isHidden());
    // SpringBoard's own bar stepped aside; the pill stays.
    EXPECT_EQ(s_springBoard->statusBar()->alpha(), 0);
    EXPECT_EQ(containerView()->alpha(), 1);
    s_springBoard->setControlCenterShown(false);
    idle();
    EXPECT_EQ(s_springBoard->statusBar()->alpha(), 1);
}

TEST_F(SystemHooks, AForegroundViewWithoutASuperviewMakesOneCutoutThatNeverShows)
{
    auto foreground = create<_UIStatusBarForegroundView>();
    foreground->setFrame(CGRectMake(0, 0, 390, 44));
    foreground->layoutIfNeeded();
    // layoutSubviews is sent again after the layout pass. The second send at the end must return
    // the same cutout, so only one is ever made.
    rt::send(foreground.get(), UIView::sel_layoutSubviews);
    UIView* first = rt::send(foreground.get(), sel_cutoutView);
    ASSERT_NE(first, nullptr);
    // With no superview to join, the cutout stays detached.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_TRUE(rt::send(foreground.get(), sel_hasChangeListener));
    rt::send(foreground.get(), UIView::sel_layoutSubviews);
    EXPECT_EQ(rt::send(foreground.get(), sel_cutoutView), first);
}

TEST_F(SystemHooks, TheSystemCapsuleShrinksToASpeckInsideTheForegroundView)
{
    s_springBoard->setCapsuleShown(true);
    idle();
    UIView* capsule = s_springBoard->statusBar()->capsule();
    ASSERT_NE(capsule, nullptr);
    // Inside SpringBoard's bar, the capsule becomes a 3 × 3 speck at x 320.
    EXPECT_EQ(capsule->frame(), CGRectMake(320, 5, 3, 3));
    rt::send(capsule, UIView::sel_setFrame, CGRectMake(10, 4, 80, 20));
    // setFrame keeps the given y of 4 but forces x 320 and the 3 × 3 size.
    EXPECT_EQ(capsule->frame(), CGRectMake(320, 4, 3, 3));
    rt::send(capsule, UIView::sel_setCenter, CGPoint { 50, 20 });
    // setCenter centres the 3 × 3 speck on (50, 20): 50 - 1.5 = 48.5 and 20 - 1.5 = 18.5.
    EXPECT_EQ(capsule->frame(), CGRectMake(48.5, 18.5, 3, 3));
    s_springBoard->setCapsuleShown(false);

    // Elsewhere a capsule keeps the frame it is given.
    auto loose = create<_UIStatusBarPillView>();
    rt::send(loose.get(), UIView::sel_setFrame, CGRectMake(10, 4, 80, 20));
    EXPECT_EQ(loose->frame(), CGRectMake(10, 4, 80, 20));
}

TEST_F(SystemHooks, StyleRequestsSetThePillColourAndAreAlwaysAnnounced)
{
    struct Case {
        long style;
        UIColor* expected;
    };
    UIStatusBar_Base* statusBar = s_springBoard->statusBar();
    // Style 1 gives white, while 3 and 0 give black. Repeating a style still posts.
    for (Case c : { Case { 3, UIColor::blackColor() }, Case { 1, UIColor::whiteColor() }, Case { 3, UIColor::blackColor() }, Case { 0, UIColor::blackColor() } }) {
        SCOPED_TRACE(c.style);
        s_posted.clear();
        rt::send(statusBar, UIStatusBar_Base::sel_requestStyle, c.style);
        ASSERT_NE(foregroundColor(), nullptr);
        EXPECT_TRUE(foregroundColor()->isEqual(c.expected));
        // Every request posts exactly one style update, with no other Tavrin notification.
        EXPECT_EQ(postedNames(), std::vector<std::string> { TavrinNotification::updateForStatusBarStyle });
    }
    // A hidden status bar announces the request but leaves the colour.
    statusBar->setHidden(true);
    rt::send(statusBar, UIStatusBar_Base::sel_requestStyle, 1L);
    // The colour stays black from the last case, although style 1 was requested.
    EXPECT_TRUE(foregroundColor()->isEqual(UIColor::blackColor()));
    statusBar->setHidden(false);
    // Fading in takes the colour of the requested style.
    rt::send(statusBar, UIView::sel_setAlpha, 1.0);
    // The hidden-bar request to style 1 is applied once the bar's alpha is set again.
    EXPECT_TRUE(foregroundColor()->isEqual(UIColor::whiteColor()));
}

TEST_F(SystemHooks, FadingOutOverARotatedApplicationHidesThePillAtOnce)
{
    // Without the flag, fading the bar to 0 leaves the pill at alpha 1.
    s_springBoard->setStatusBarAlpha(0, false);
    EXPECT_EQ(containerView()->alpha(), 1);
    s_springBoard->setStatusBarAlpha(0, true);
    // With the flag, the model and the drawn layer both reach 0 without an animation.
    EXPECT_EQ(containerView()->alpha(), 0);
    EXPECT_EQ(containerView()->presentation().alpha, 0);
    s_springBoard->setStatusBarAlpha(1, false);
    EXPECT_EQ(containerView()->alpha(), 1);
}

TEST_F(SystemHooks, WakingPostsThreeNotificationsInOrderAndSleepingOne)
{
    s_springBoard->lockDevice();
    // Locking posts exactly one notification.
    EXPECT_EQ(postedNames(), std::vector<std::string> { TavrinNotification::deviceSlept });
    s_posted.clear();
    s_springBoard->wakeScreen();
    auto names = postedNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
        (std::vector<std::string> { TavrinNotification::updatePill, TavrinNotification::deviceSlept, TavrinNotification::syncTime }));
    // The syncTime post carries the wake animation controller as its object.
    EXPECT_EQ(s_posted[2].object, SBScreenWakeAnimationController::sharedInstance());
    // The lock screen came to the front: its style was asked for.
    EXPECT_EQ(names.back(), TavrinNotification::updateForStatusBarStyle);
}

TEST_F(SystemHooks, OverlaysHideThePillForScreenshotsAndCloseTheSharingSheet)
{
    UIView* root = containerView()->superview();
    s_springBoard->presentOverlay(SBRemoteTransientOverlayHostViewController::screenshotService);
    // A screenshot overlay hides the view that holds the container view.
    EXPECT_TRUE(root->isHidden());
    s_springBoard->dismissOverlays(SBRemoteTransientOverlayHostViewController::screenshotService);
    EXPECT_FALSE(root->isHidden());

    // Shown again even when something else had hidden it before.
    root->setHidden(true);
    s_springBoard->presentOverlay(SBRemoteTransientOverlayHostViewController::screenshotService);
    s_springBoard->dismissOverlays(SBRemoteTransientOverlayHostViewController::screenshotService);
    EXPECT_FALSE(root->isHidden());

    s_springBoard->presentOverlay(SBRemoteTransientOverlayHostViewController::sharingService);
    // A sharing overlay is closed as soon as it is presented.
    EXPECT_TRUE(s_springBoard->overlayServices().empty());

    s_springBoard->presentOverlay("com.example.Unknown");
    EXPECT_EQ(s_springBoard->overlayServices(), std::vector<std::string> { "com.example.Unknown" });
    // Unknown services stay open and leave the pill shown.
    EXPECT_FALSE(root->isHidden());
    s_springBoard->dismissOverlays("com.example.Unknown");
    EXPECT_TRUE(s_springBoard->overlayServices().empty());
}

TEST_F(SystemHooks, IconEditingFadesThePillOutAndBack)
{
    s_springBoard->setIconEditing(true);
    // The model alpha drops to 0 at once, while the drawn alpha fades over about 0.2 s.
    EXPECT_EQ(containerView()->alpha(), 0);
    advance(0.1);
    double halfway = containerView()->presentation().alpha;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    advance(0.1);
    EXPECT_EQ(containerView()->presentation().alpha, 0);
    s_springBoard->setIconEditing(false);
    // Ending icon editing sets the model back to 1 at once, and the drawn alpha follows within 0.2
    // s.
    EXPECT_EQ(containerView()->alpha(), 1);
    advance(0.2);
    EXPECT_EQ(containerView()->presentation().alpha, 1);
}

TEST_F(SystemHooks, TheSplitStatusBarNeverShowsCharging)
{
    s_springBoard->setBatteryCharging(true);
    auto* battery = s_springBoard->statusBar()->item(UIStatusBarItemView::Kind::Battery);
    ASSERT_NE(battery, nullptr);
    // Even while charging, the battery item never shows charging.
    EXPECT_FALSE(battery->showsCharging());
}

TEST_F(SystemHooks, ThePillWindowKeepsTouchesOnThePillAndEveryTouchWhileSelectingOrShowingAPlatter)
{
    auto windowAt = [](double x, double y) {
        UIView* view = platform::hitTestScreen(CGPoint { x, y });
        return view ? view->window() : nullptr;
    };
    UIView* pill = containerView();
    ASSERT_TRUE(pill);
    CGRect frame = pill->frame();
    // A touch at the pill's centre lands on the pill or one of its subviews.
    UIView* touched = platform::hitTestScreen(CGPoint { CGRectGetMidX(frame), CGRectGetMidY(frame) });
    ASSERT_TRUE(touched);
    EXPECT_TRUE(touched == pill || touched->isDescendantOfView(pill));
    // A point away from the pill passes through to the home screen.
    EXPECT_EQ(windowAt(200, 600), s_springBoard->homeScreenWindow());

    const struct {
        const rt::Sel<void(bool)>& setter;
        const char* name;
    } modes[] = { { TavrinPillContainer::sel_setEditing, "selection mode" }, { TavrinPillContainer::sel_setPresentingPlatter, "platter" } };
    for (const auto& mode : modes) {
        rt::send(container().get(), mode.setter, true);
        EXPECT_EQ(windowAt(200, 600), s_springBoard->statusBarWindow()) << mode.name;
        rt::send(container().get(), mode.setter, false);
        EXPECT_EQ(windowAt(200, 600), s_springBoard->homeScreenWindow()) << mode.name;
    }
}

}
