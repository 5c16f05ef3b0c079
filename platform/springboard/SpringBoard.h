#pragma once

// SpringBoard, the home-screen process's application object.
//
// It owns what the home screen shows and knows: the home screen, the lock
// screen's cover sheet, the window that hosts the status bar (and, with the
// host loaded, the pill), the interface orientation, whether the user
// interface is locked (SBLockScreenManager), and which application is in
// front. The device (the simulator) drives it through the C++ members below:
// lock, unlock, the home button, rotation. Everything else asks it through
// the runtime, the way the system's private interfaces are asked.
//
// Main thread only.

#include "platform/uikit/UIApplication.h"

class SBApplication;
class SBDashBoardViewController;
class SBHomeScreenViewController;
class UIView;
class UIWindow;

class SpringBoard : public UIApplication {
    RT_DECLARE_CLASS(SpringBoard)
public:
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel__dashBoardControllerForTesting { "_dashBoardControllerForTesting" };
    static inline const rt::Sel<bool()> sel_isShowingHomescreen { "isShowingHomescreen" };
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel__accessibilityFrontMostApplication { "_accessibilityFrontMostApplication" };

    // The running SpringBoard, or null before launch.
    static SpringBoard* sharedApplication();
    // Creates the application object, its controllers and its windows, all
    // still hidden. The OS version decides which window hosts the pill.
    static SpringBoard* launch();
    // Shows the windows (each gets its first layout pass at the next commit)
    // with the home screen in view.
    void showWindows();

    long activeInterfaceOrientation() const { return m_orientation; }
    rt::Ref<rt::Object> dashBoardControllerForTesting() const;
    bool isShowingHomescreen() const { return m_showingHomescreen; }
    // The application in front, or nil on the home screen and the lock screen.
    rt::Ref<rt::Object> accessibilityFrontMostApplication() const;

    // Turns the interface (1 portrait, 2 upside down, 3 landscape right,
    // 4 landscape left) and posts "UIDeviceOrientationDidChangeNotification".
    void rotateToInterfaceOrientation(long orientation);
    // Locks: the cover sheet comes down over everything but the status bar.
    void lockDevice();
    // Unlocks: the cover sheet is pushed off the top and what was in front
    // comes into view (the home screen when no application was).
    void unlockDevice();
    // The home button: closes the front application (unlocking first when
    // locked) and brings the home screen into view; its controller gets
    // viewWillAppear: and viewDidAppear: each time.
    void pressHomeButton();
    // Puts an application in front (null: none).
    void setFrontMostApplication(SBApplication*);

    UIWindow* homeScreenWindow() const { return m_homeScreenWindow.get(); }
    UIWindow* coverSheetWindow() const { return m_coverSheetWindow.get(); }
    // The window that hosts the status bar and the pill.
    UIWindow* statusBarWindow() const { return m_statusBarWindow.get(); }
    SBHomeScreenViewController* homeScreenViewController() const { return m_homeScreenViewController.get(); }

    SpringBoard() = default;
    ~SpringBoard() override;

private:
    void homeScreenWillAppear();
    void setCoverSheetShown(bool);
    void scheduleClockTick(uint64_t generation);

    long m_orientation { 1 };
    bool m_showingHomescreen { true };
    rt::Ref<SBApplication> m_frontApplication;
    rt::Ref<SBHomeScreenViewController> m_homeScreenViewController;
    rt::Ref<SBDashBoardViewController> m_dashBoardViewController;
    rt::Ref<UIWindow> m_homeScreenWindow;
    rt::Ref<UIWindow> m_coverSheetWindow;
    rt::Ref<UIWindow> m_statusBarWindow;
    rt::Ref<UIView> m_statusBarBand;
    uint64_t m_clockGeneration { 0 };
};
