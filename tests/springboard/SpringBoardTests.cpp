/*
 * Exercises a simulated SpringBoard through one process-wide instance that SetUpTestSuite launches
 * once, after pinning the system version and the main run loop's clock. Fixture tests share that
 * instance, so lock, rotation and front-application state carry over from one test to the next. A
 * hook on the home screen controller's viewWillAppear counts appearances, and tests compare that
 * count as deltas. Tests outside the fixture check tables that need no running SpringBoard: the
 * pill window class per version, the installed applications and the recorded system sounds.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/AudioServices.h"
#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SpringBoardWindows.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Counts each viewWillAppear of the home screen controller since the suite began. It is never
// reset, so tests read it at their start and compare later values against that.
int s_homeScreenAppearances = 0;

class SpringBoardTest : public testing::Test {
protected:
    // The hook is installed before launch so the boot-time appearance is counted. The run loop is
    // drained last so that work queued while launching and showing windows has run before any
    // test.
    static void SetUpTestSuite()
    {
        // With version 14, SBRootSceneWindow hosts the pill, and AnswersTheQueries checks this on
        // the status bar window.
        platform::setOperatingSystemVersion("14.0");
        // The main run loop reads a manual clock set to a fixed start, so times seen by the tests
        // do not depend on when they run.
        NSRunLoop::mainRunLoop()->useManualClock(1709629500);
        // Count the home screen's appearances the way a hook would see them.
        auto* cls = SBHomeScreenViewController::classObject();
        // The previous implementation is captured before replacing it. The hook calls through to
        // it, so the controller still does its own appearance work.
        auto previous = cls->lookup(UIViewController::sel_viewWillAppear);
        cls->replaceMethod(UIViewController::sel_viewWillAppear,
            rt::implementation(UIViewController::sel_viewWillAppear, [previous](rt::Object* self, rt::SEL, bool animated) {
                ++s_homeScreenAppearances;
                rt::call(previous, UIViewController::sel_viewWillAppear, self, animated);
            }));
        s_springBoard = SpringBoard::launch();
        s_springBoard->showWindows();
        NSRunLoop::mainRunLoop()->runUntilIdle();
    }

    // Returns the view that would take a touch at this screen point, across all windows.
    static UIView* hit(double x, double y) { return platform::hitTestScreen(CGPoint { x, y }); }

    static inline SpringBoard* s_springBoard = nullptr;
};

}

// The checks cover versions 12, 13 and 14, 15 and 17; other versions are not asserted here.
TEST(SpringBoardWindows, OneClassHostsThePillPerSystemVersion)
{
    EXPECT_EQ(platform::pillHostingWindowClass(12), UIStatusBarWindow::classObject());
    EXPECT_EQ(platform::pillHostingWindowClass(13), SBRootSceneWindow::classObject());
    EXPECT_EQ(platform::pillHostingWindowClass(14), SBRootSceneWindow::classObject());
    EXPECT_EQ(platform::pillHostingWindowClass(15), UIRootSceneWindow::classObject());
    EXPECT_EQ(platform::pillHostingWindowClass(17), UIRootSceneWindow::classObject());
}

TEST_F(SpringBoardTest, AnswersTheQueriesOfItsPrivateInterfacesByName)
{
    // Looking the class up by name through the runtime must reach the same object as the typed
    // accessor.
    rt::Ref<UIApplication> application(rt::send(rt::getClass("SpringBoard"), UIApplication::sel_sharedApplication));
    EXPECT_EQ(application.get(), s_springBoard);
    EXPECT_EQ(UIApplication::sharedApplication(), s_springBoard);
    EXPECT_EQ(rt::send(application.get(), UIApplication::sel_activeInterfaceOrientation), 1);
    EXPECT_TRUE(rt::send(application.get(), SpringBoard::sel_isShowingHomescreen));
    // No application is in front after boot, so the front-most query answers null.
    EXPECT_EQ(rt::send(application.get(), SpringBoard::sel__accessibilityFrontMostApplication), nullptr);
    auto manager = rt::send(rt::getClass("SBLockScreenManager"), NSObject::sel_sharedInstance);
    EXPECT_FALSE(rt::send(manager.get(), SBLockScreenManager::sel_isUILocked));
    EXPECT_EQ(s_springBoard->statusBarWindow()->isa(), SBRootSceneWindow::classObject());
    // Booting showed the home screen: its controller appeared, through the runtime.
    EXPECT_GE(s_homeScreenAppearances, 1);
}

TEST_F(SpringBoardTest, LockingMovesTheCoverSheetAndTheHomeScreenAppearsAgain)
{
    // The cover sheet's view sits in a superview whose y origin shows its place: negative while
    // parked above the screen, 0 or more while covering it.
    auto cover = rt::send(s_springBoard, SpringBoard::sel__dashBoardControllerForTesting);
    auto* controller = rt::cast<UIViewController>(cover.get());
    ASSERT_NE(controller, nullptr);
    auto coverY = [&] { return controller->view()->superview()->frame().origin.y; };
    auto* manager = SBLockScreenManager::sharedInstance();
    EXPECT_LT(coverY(), 0);

    // Counting starts here because boot and earlier tests already added to the total.
    int appearances = s_homeScreenAppearances;
    s_springBoard->lockDevice();
    EXPECT_TRUE(manager->isUILocked());
    EXPECT_GE(coverY(), 0);
    EXPECT_FALSE(s_springBoard->isShowingHomescreen());
    s_springBoard->unlockDevice();
    EXPECT_FALSE(manager->isUILocked());
    EXPECT_LT(coverY(), 0);
    EXPECT_EQ(s_homeScreenAppearances, appearances + 1);
    s_springBoard->pressHomeButton();
    EXPECT_EQ(s_homeScreenAppearances, appearances + 2);
    // Pressing home while locked unlocks the device and brings the home screen back, which is the
    // third appearance counted since the start of this test.
    s_springBoard->lockDevice();
    s_springBoard->pressHomeButton();
    EXPECT_FALSE(manager->isUILocked());
    EXPECT_EQ(s_homeScreenAppearances, appearances + 3);
}

TEST_F(SpringBoardTest, RotationPostsTheSystemNotification)
{
    int posted = 0;
    long seen = 0;
    // The observer captures posted and seen by reference, so it must be removed with this token
    // before the test returns.
    auto token = NSNotificationCenter::defaultCenter()->addObserverForName("UIDeviceOrientationDidChangeNotification", nullptr, [&](NSNotification*) {
        ++posted;
        // The orientation is read inside the notification, which checks that the new value is
        // already set when the notification is posted.
        seen = rt::send(UIApplication::sharedApplication(), UIApplication::sel_activeInterfaceOrientation);
    });
    s_springBoard->rotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(seen, 3);
    s_springBoard->rotateToInterfaceOrientation(UIInterfaceOrientationPortrait);
    EXPECT_EQ(seen, 1);
    NSNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(SpringBoardTest, ThePillWindowLetsThroughWhatNoneOfItsViewsTakes)
{
    // On this version the status bar window hosts the pill, so a view added to it sits where a
    // pill would.
    UIWindow* window = s_springBoard->statusBarWindow();
    // The status bar takes no touches: they reach the home screen.
    EXPECT_EQ(hit(40, 15)->window(), s_springBoard->homeScreenWindow());

    auto view = create<UIView>();
    // This frame covers the point (40, 15) used below. A point outside every subview must fall
    // through to the window underneath.
    view->setFrame(CGRectMake(13.667, 3.667, 71.667, 31.333));
    window->addSubview(view.get());
    EXPECT_EQ(hit(40, 15), view.get());
    EXPECT_EQ(hit(200, 600)->window(), s_springBoard->homeScreenWindow());
    // While locked, points outside the view reach the cover sheet window instead, and the view
    // still takes its own point.
    s_springBoard->lockDevice();
    EXPECT_EQ(hit(200, 600)->window(), s_springBoard->coverSheetWindow());
    EXPECT_EQ(hit(40, 15), view.get());
    s_springBoard->unlockDevice();
    // A view with interaction disabled does not take the touch, so the point falls through again.
    view->setUserInteractionEnabled(false);
    EXPECT_EQ(hit(40, 15)->window(), s_springBoard->homeScreenWindow());

    view->removeFromSuperview();
}

TEST_F(SpringBoardTest, AnApplicationThatCrashesLeavesSpringBoardOnTheHomeScreen)
{
    // SpringBoard runs the program named in TAVRIN_APP_PROGRAM for applications it launches.
    setenv("TAVRIN_APP_PROGRAM", CRASHING_APPLICATION, 1);
    struct Case {
        const char* mode;
        bool launched;
    };
    // With "start" the program aborts before reporting ready, so launching fails. With "later" it
    // reports ready and dies on the first request, so launching succeeds but the application is
    // gone. In both cases SpringBoard must end on the home screen with status bar style 1.
    for (Case c : { Case { "start", false }, Case { "later", true } }) {
        SCOPED_TRACE(c.mode);
        setenv("TAVRIN_TEST_APPLICATION", c.mode, 1);
        // Each case starts from the home screen, whatever the previous case left.
        s_springBoard->pressHomeButton();
        EXPECT_EQ(s_springBoard->launchApplication("com.apple.camera"), c.launched);
        EXPECT_EQ(s_springBoard->frontApplicationState(), std::nullopt);
        EXPECT_EQ(s_springBoard->accessibilityFrontMostApplication(), nullptr);
        EXPECT_TRUE(s_springBoard->isShowingHomescreen());
        EXPECT_EQ(s_springBoard->statusBar()->requestedStyle(), 1);
    }
    EXPECT_FALSE(s_springBoard->launchApplication("com.example.notInstalled"));
    unsetenv("TAVRIN_APP_PROGRAM");
}

TEST_F(SpringBoardTest, FrontChangesAskTheStatusBarForTheirStyle)
{
    UIStatusBar_Base* statusBar = s_springBoard->statusBar();
    ASSERT_NE(statusBar, nullptr);
    // Style 3 is requested while unlocked. Locking turns the screen off and leaves the last
    // request in place.
    s_springBoard->requestStatusBarStyle(3);
    s_springBoard->lockDevice();
    EXPECT_FALSE(s_springBoard->isScreenOn());
    EXPECT_EQ(statusBar->requestedStyle(), 3);
    // Waking the screen asks the status bar for style 1.
    s_springBoard->wakeScreen();
    EXPECT_TRUE(s_springBoard->isScreenOn());
    EXPECT_EQ(statusBar->requestedStyle(), 1);
    s_springBoard->requestStatusBarStyle(3);
    // Unlocking asks for style 1 again, replacing the request for 3 made just before.
    s_springBoard->unlockDevice();
    EXPECT_EQ(statusBar->requestedStyle(), 1);

    // The stock items, in subview order: the time at the left, the rest at the right.
    std::vector<std::string> names;
    for (auto* item : statusBar->items())
        names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<std::string> { "time", "signal", "wifi", "battery" }));
    // The time sits within 60 points of the left edge and is narrower than half the screen, while
    // the signal item starts in the right half.
    CGRect time = statusBar->item(UIStatusBarItemView::Kind::Time)->frame();
    double width = UIScreen::mainScreen()->bounds().size.width;
    EXPECT_LT(time.origin.x, 60);
    EXPECT_LT(time.size.width, width / 2);
    EXPECT_GT(statusBar->item(UIStatusBarItemView::Kind::Signal)->frame().origin.x, width / 2);
}

TEST(InstalledApplications, EachHasAStyleANameAndAnIcon)
{
    struct Case {
        const char* bundleIdentifier;
        const char* name;
        long style;
    };
    for (Case c : { Case { "com.apple.mobilesafari", "Safari", 3 }, Case { "com.apple.camera", "Camera", 1 }, Case { "com.apple.mobilecal", "Calendar", 3 },
             Case { "com.apple.Preferences", "Settings", 3 }, Case { "com.apple.tv", "TV", 1 } }) {
        SCOPED_TRACE(c.bundleIdentifier);
        const auto* application = platform::installedApplication(c.bundleIdentifier);
        ASSERT_NE(application, nullptr);
        EXPECT_EQ(application->displayName, c.name);
        EXPECT_EQ(application->statusBarStyle, c.style);
        auto icon = platform::applicationIcon(c.bundleIdentifier);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size(), (CGSize { 60, 60 }));
        // SBApplication reports the same display name as the installed table for each identifier.
        EXPECT_EQ(SBApplication::applicationWithBundleIdentifier(c.bundleIdentifier)->displayName(), c.name);
    }
    // An unknown identifier gives null for both the record and the icon.
    EXPECT_EQ(platform::installedApplication("com.example.missing"), nullptr);
    EXPECT_EQ(platform::applicationIcon("com.example.missing"), nullptr);
    EXPECT_EQ(platform::installedApplications().size(), 24u);
}

TEST(AudioServices, RecordsPlayedSoundsInOrder)
{
    // Played sounds accumulate across the process, so only the entries added here are checked, at
    // offsets from the earlier count.
    auto before = platform::playedSystemSounds().size();
    AudioServicesPlaySystemSound(1519);
    AudioServicesPlaySystemSound(1104);
    auto played = platform::playedSystemSounds();
    ASSERT_EQ(played.size(), before + 2);
    EXPECT_EQ(played[before], 1519u);
    EXPECT_EQ(played[before + 1], 1104u);
}
