/*
 * Checks the pills themselves: their backdrop style and its changes with the status bar
 * foreground, their capsule shape, which pills refresh, what a tap does, and the progress bar
 * modules use. Sounds are caught by a process-local AudioServicesPlaySystemSound, and refresh
 * counts are read from counter functions that the test modules export. Most cases run in
 * ContainerTest's shared device.
 */
#include "ContainerFixture.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

#include <dlfcn.h>

using namespace tavrin::test;

namespace {
std::vector<uint32_t> s_sounds;
}

// The system sound service of this test process.
extern "C" __attribute__((visibility("default"))) void AudioServicesPlaySystemSound(uint32_t sound)
{
    // Every sound a pill plays is appended here in order; the tap test clears the list before it
    // taps.
    s_sounds.push_back(sound);
}

namespace {

long backdropStyle(TavrinContentModule* pill)
{
    return pill->pillBackdropView()->settings()->style();
}

int updateCount(const char* module)
{
    // The counter is found by name among the loaded images, for example "AlphaUpdateCount". The
    // result is −1 when a module exports none, so the expectation fails instead of calling a null
    // pointer.
    auto* counter = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, (std::string(module) + "UpdateCount").c_str()));
    return counter ? counter() : -1;
}

}

TEST_F(ContainerTest, BackdropStyleFollowsTheSettingAtCreation)
{
    struct Case {
        Dictionary settings;
        const char* os;
        long style;
        bool hidden;
    };
    const Case cases[] = {
        { { { "backgroundStyle", Value(0) } }, "14.0", 2030, false },
        { { { "backgroundStyle", Value(1) } }, "14.0", 2020, false },
        { {}, "14.0", 2020, false },
        { { { "backgroundStyle", Value(1) }, { "hideBackground", Value(true) } }, "14.0", 2020, true },
        { { { "backgroundStyle", Value(1) } }, "12.5", 2030, false },
    };
    for (const auto& test : cases) {
        writeSettings(test.settings);
        platform::setOperatingSystemVersion(test.os);
        auto pill = create<TavrinContentModule>();
        EXPECT_EQ(backdropStyle(pill.get()), test.style);
        EXPECT_EQ(pill->pillBackdropView()->isHidden(), test.hidden);
        EXPECT_EQ(pill->pillBackdropView()->superview(), pill->view());
    }
    // The OS version is process-wide state, so it is put back for later tests.
    platform::setOperatingSystemVersion("14.0");
}

TEST_F(ContainerTest, DynamicBackdropsFollowTheStatusBarForeground)
{
    auto* container = makeContainer();
    writeSettings({ { "backgroundStyle", Value(2) } });
    auto dynamic = create<TavrinContentModule>();
    // The settings change after dynamic is created, yet dynamic keeps following the foreground,
    // because the choice was made at its creation.
    writeSettings({ { "backgroundStyle", Value(1) } });
    auto fixed = create<TavrinContentModule>();

    auto post = [&](UIColor* foreground) {
        container->setForegroundColor(foreground);
        NSNotificationCenter::defaultCenter()->postNotificationName("TavrinUpdateForStatusBarStyle", nullptr);
    };
    post(UIColor::whiteColor());
    EXPECT_EQ(backdropStyle(dynamic.get()), 2030);
    // The fixed pill ignores the notification and keeps its creation style.
    EXPECT_EQ(backdropStyle(fixed.get()), 2020);
    post(UIColor::blackColor());
    EXPECT_EQ(backdropStyle(dynamic.get()), 2020);
    // Equality is the platform's: white from RGB components is another colour.
    post(UIColor::colorWithRed(1, 1, 1, 1).get());
    // The style changes only on a colour equal to white or black, so it stays as black left it.
    EXPECT_EQ(backdropStyle(dynamic.get()), 2020);
    post(nullptr);
    // A null foreground changes nothing either.
    EXPECT_EQ(backdropStyle(dynamic.get()), 2020);
}

TEST_F(ContainerTest, PillsAreCapsulesAndOnlyTheActiveOneRefreshes)
{
    auto* container = makeContainer();
    container->requestPillForIdentifier(alphaPill, true);
    advance(0.5);
    UIView* pill = pillView(alphaPill);
    // The corner radius is half the pill height, 21.333 / 2 = 10.6665, which makes the pill a
    // capsule.
    EXPECT_NEAR(pill->layer()->cornerRadius(), 21.333 / 2, 0.001);
    EXPECT_TRUE(pill->clipsToBounds());

    int alpha = updateCount("Alpha");
    int beta = updateCount("Beta");
    NSNotificationCenter::defaultCenter()->postNotificationName("TavrinUpdatePillNotification", nullptr);
    EXPECT_EQ(updateCount("Alpha"), alpha + 1);
    // The refresh notification reaches only the active pill; beta is registered but not active.
    EXPECT_EQ(updateCount("Beta"), beta);
}

TEST_F(ContainerTest, TapsChooseInTheSelectionModeAndOtherwiseOpenPlatters)
{
    writeSettings({ { "lockscreenPlatters", Value(false) } });
    auto* container = makeContainer();
    auto tap = [&](const std::string& identifier) {
        rt::send(rt::send(pillView(identifier), UIView::sel__viewControllerForAncestor), TavrinContentModule::sel_tapGestureFired);
    };
    s_sounds.clear();
    tap(timePill);
    // The time pill opens nothing and plays no sound when tapped outside the selection mode.
    EXPECT_TRUE(s_sounds.empty());
    EXPECT_FALSE(container->presentingPlatter());

    container->requestPillForIdentifier(platterPill, true);
    tap(platterPill);
    // A tap on a pill that has a platter plays this one sound and presents the platter.
    EXPECT_EQ(s_sounds, std::vector<uint32_t> { 1519 });
    EXPECT_TRUE(container->presentingPlatter());
    container->dismissOverlay();
    // Half a second lets the dismissal finish before the selection mode starts.
    advance(0.5);

    // In the selection mode a tap on the active pill requests it again.
    container->setEditing(true);
    container->presentPillsForSelection();
    advance(0.3);
    int before = activations(platterPill);
    tap(platterPill);
    // In the selection mode the tap goes to requesting the pill, and no platter opens.
    EXPECT_EQ(activations(platterPill), before + 1);
    EXPECT_FALSE(container->presentingPlatter());
}

TEST(ProgressBar, FillSlidesToTheLevel)
{
    // Created the way modules create it: by class name.
    rt::Ref<TavrinProgressBarView> bar(rt::cast<TavrinProgressBarView>(TavrinProgressBarView::createByName(UIColor::redColor()).get()));
    ASSERT_TRUE(bar);
    // A new bar has a corner radius of 1.5 before any frame or progress is set.
    EXPECT_NEAR(bar->layer()->cornerRadius(), 1.5, 1e-9);
    rt::send(bar.get(), UIView::sel_setFrame, CGRectMake(0, 0, 40, 4));
    struct Case {
        bool vertical;
        double width, height, progress;
        CGRect fill;
        double radius;
    };
    const Case cases[] = {
        { false, 40, 4, 0.5, CGRectMake(-20, 0, 40, 4), 2.5 },
        { false, 40, 4, 0.0, CGRectMake(-40, 0, 40, 4), 2.5 },
        { true, 4, 20, 0.25, CGRectMake(0, 15, 4, 20), 1.5 },
        { true, 4, 20, 1.5, CGRectMake(0, -10, 4, 20), 1.5 },
    };
    for (const auto& test : cases) {
        bar->setVertical(test.vertical);
        rt::send(bar.get(), UIView::sel_setFrame, CGRectMake(0, 0, test.width, test.height));
        rt::send(bar.get(), TavrinProgressBarView::sel_setProgress, test.progress);
        CGRect fill = bar->overlayView()->frame();
        EXPECT_NEAR(fill.origin.x, test.fill.origin.x, 1e-9);
        EXPECT_NEAR(fill.origin.y, test.fill.origin.y, 1e-9);
        EXPECT_NEAR(fill.size.width, test.fill.size.width, 1e-9);
        EXPECT_NEAR(fill.size.height, test.fill.size.height, 1e-9);
        EXPECT_NEAR(bar->layer()->cornerRadius(), test.radius, 1e-9);
    }
    // A new colour shows at once.
    bar->setProgressColor(UIColor::greenColor());
    // The colour is compared with isEqual, so an equal colour object passes even when it is a
    // different instance.
    EXPECT_TRUE(rt::send(bar->overlayView()->backgroundColor(), NSObject::sel_isEqual, static_cast<rt::Object*>(UIColor::greenColor())));
}
