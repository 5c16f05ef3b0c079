/*
 * Tests when the pill container hides itself. Fake classes are registered under SpringBoard's and
 * its lock-screen manager's class names, and they answer from s_situation. FakeSpringBoard reports
 * the home-screen flag and the front application, counting each query. It also returns a
 * lock-screen cover whose holder view it moves off screen or back each time it is asked.
 * FakeLockScreenManager reports the lock state. The Visibility fixture resets this state and
 * installs a one-app blacklist before each test; tests then post the container's notifications and
 * advance the clock before checking the container view.
 */
#include "ContainerFixture.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/outside/SparkAppList.h"
#include "platform/uikit/UIApplication.h"

using namespace tavrin::test;

namespace {

// What the visibility rules ask of SpringBoard, answered by a test.
struct Situation {
    // The defaults describe an unlocked device on the home screen with the cover away and no
    // application in front.
    bool locked { false };
    bool coverPushedAway { true };
    bool showingHomescreen { true };
    // When unset, the SpringBoard fake reports no front application at all.
    std::optional<std::string> frontApplication;
};
Situation s_situation;
// Lets a test prove that the blacklist path never asked for the front application.
int s_frontApplicationQueries = 0;

class FakeFrontApplication : public NSObject {
    RT_DECLARE_CLASS(FakeFrontApplication)
};
RT_DEFINE_CLASS(FakeFrontApplication, NSObject)
{
    rt::addMethod(cls, rt::Sel<std::string()> { "bundleIdentifier" }, [](rt::Object*, rt::SEL) {
        // Reports the front application set in s_situation.
        return s_situation.frontApplication.value_or("");
    });
}

class FakeSpringBoard : public UIApplication {
    RT_DECLARE_CLASS(FakeSpringBoard)
};
// The lock screen's cover: a controller whose view's superview is pushed up
// off the screen while the cover is away.
UIViewController* coverController()
{
    // The holder lives as long as the cover: a view keeps its superview
    // only weakly.
    static rt::Ref<UIView> holder = rt::make<UIView>();
    // Made on first use. Its view is added under holder so that superview() gives the fake
    // something to move.
    static rt::Ref<UIViewController> cover = [] {
        auto controller = create<UIViewController>();
        rt::send(holder.get(), UIView::sel_addSubview, controller->view());
        return controller;
    }();
    return cover.get();
}

// Registered under the runtime name SpringBoard with UIApplication as its superclass.
RT_DEFINE_CLASS_NAMED(FakeSpringBoard, "SpringBoard", UIApplication::classObject())
{
    rt::addMethod(meta, UIApplication::sel_sharedApplication, [](rt::Object*, rt::SEL) -> UIApplication* {
        // One instance, made on first call, answers every sharedApplication request.
        static rt::Ref<FakeSpringBoard> shared = rt::make<FakeSpringBoard>();
        return shared.get();
    });
    rt::addMethod(cls, rt::Sel<rt::Ref<rt::Object>()> { "_dashBoardControllerForTesting" }, [](rt::Object*, rt::SEL) {
        UIViewController* cover = coverController();
        // Every query repositions the holder. It goes a full screen height up (-844) while the
        // cover is away, and back to 0 otherwise, so each check sees the current situation.
        rt::send(cover->view()->superview(), UIView::sel_setFrame, CGRectMake(0, s_situation.coverPushedAway ? -844 : 0, 390, 844));
        return rt::Ref<rt::Object>(cover);
    });
    rt::addMethod(cls, rt::Sel<bool()> { "isShowingHomescreen" }, [](rt::Object*, rt::SEL) { return s_situation.showingHomescreen; });
    rt::addMethod(cls, rt::Sel<rt::Ref<rt::Object>()> { "_accessibilityFrontMostApplication" }, [](rt::Object*, rt::SEL) {
        ++s_frontApplicationQueries;
        // A fresh fake is returned per call, or nil when no application is set.
        return s_situation.frontApplication ? rt::Ref<rt::Object>(rt::make<FakeFrontApplication>()) : nullptr;
    });
}

class FakeLockScreenManager : public NSObject {
    RT_DECLARE_CLASS(FakeLockScreenManager)
};
RT_DEFINE_CLASS_NAMED(FakeLockScreenManager, "SBLockScreenManager", NSObject::classObject())
{
    rt::addMethod(meta, NSObject::sel_sharedInstance, [](rt::Object*, rt::SEL) {
        static rt::Ref<FakeLockScreenManager> shared = rt::make<FakeLockScreenManager>();
        return rt::Ref<rt::Object>(shared.get());
    });
    rt::addMethod(cls, rt::Sel<bool()> { "isUILocked" }, [](rt::Object*, rt::SEL) { return s_situation.locked; });
}

class Visibility : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // s_situation and the counter live at file scope, so each test starts from the defaults.
        s_situation = {};
        s_frontApplicationQueries = 0;
        // Blacklists one application under the preferences' list key, the same one the blacklist
        // tests put in front.
        SparkAppList::setAppList({ "com.example.secret" }, "com.hollowmere.tavrinprefs.blacklist", "Disabled Apps");
    }
    void post(const char* name) { NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr); }
    // Reads the container view's hidden flag, not that of the controller's own view.
    bool hidden() { return m_container->containerView()->isHidden(); }
};

}

TEST_F(Visibility, SleepAndWakeFollowTheLockScreenSetting)
{
    writeSettings({ { "enableLS", Value(false) } });
    makeContainer();
    // With enableLS off, the sleep notification hides the pill.
    post("TavrinDeviceSlept");
    EXPECT_TRUE(hidden());

    // The settings go back to their defaults, so the same notification now leaves the pill shown.
    writeSettings({});
    m_container->setEditing(true);
    m_container->presentPillsForSelection();
    advance(0.3);
    post("TavrinDeviceSlept");
    EXPECT_FALSE(hidden());
    advance(0.3);
    EXPECT_FALSE(m_container->editing()) << "waking closes the selection mode";
}

TEST_F(Visibility, ABlacklistedAppInFrontHidesThePillHalfASecondLater)
{
    makeContainer();
    s_situation.showingHomescreen = false;
    s_situation.frontApplication = "com.example.secret";
    post("TavrinUpdateForStatusBarStyle");
    // Still shown at 0.49 s and hidden at 0.5 s, so the blacklist check runs half a second after
    // the post.
    advance(0.49);
    EXPECT_FALSE(hidden());
    advance(0.01);
    EXPECT_TRUE(hidden());

    // Another application in front shows it again.
    s_situation.frontApplication = "com.example.open";
    // The same half-second delay applies when the pill is shown again.
    post("TavrinUpdateForStatusBarStyle");
    advance(0.5);
    EXPECT_FALSE(hidden());
}

TEST_F(Visibility, OnTheHomeScreenTheBlacklistIsNotAsked)
{
    makeContainer();
    // Even with a blacklisted application set, the home-screen default keeps the pill shown.
    s_situation.frontApplication = "com.example.secret";
    post("TavrinUpdateForStatusBarStyle");
    advance(0.5);
    EXPECT_FALSE(hidden());
    EXPECT_EQ(s_frontApplicationQueries, 0);
}

TEST_F(Visibility, WithoutTheLockScreenSettingThePillShowsOnlyWhenUnlocked)
{
    writeSettings({ { "enableLS", Value(false) } });
    makeContainer();
    // Locked with the cover in place. With enableLS off, the pill hides.
    s_situation.locked = true;
    s_situation.coverPushedAway = false;
    post("TavrinUpdateForStatusBarStyle");
    advance(0.5);
    EXPECT_TRUE(hidden());
    // The defaults mean unlocked with the cover away, so the pill shows again.
    s_situation = {};
    post("TavrinUpdateForStatusBarStyle");
    advance(0.5);
    EXPECT_FALSE(hidden());
}
