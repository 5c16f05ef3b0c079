#pragma once

// SpringBoard, the home-screen process's application object.
//
// It owns what the home screen shows and knows: the home screen and its icon
// editing, the lock screen's cover sheet, the window that hosts the status
// bar (and, with the host loaded, the pill), the control centre, the remote
// overlays, the interface orientation, whether the screen is on, whether the
// user interface is locked (SBLockScreenManager), and which application is
// in front. Applications run in processes of their own, which SpringBoard
// starts when one is opened and ends when it closes.
//
// Whenever what is in front changes (the lock screen on waking, the home
// screen, an application) its status bar is asked for that front's style
// and lays itself out.
//
// The device (the simulator) drives it through the C++ members below.
// Everything else asks it through the runtime, the way the system's private
// interfaces are asked.
//
// Main thread only.

#include "platform/uikit/Geometry.h"
#include "platform/uikit/UIApplication.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCUIStatusBar;
class SBApplication;
class SBControlCenterWindow;
class SBDashBoardViewController;
class SBHomeScreenViewController;
class SBRemoteTransientOverlayHostViewController;
class SBRootFolderController;
class UIStatusBar_Base;
class UIView;
class UIWindow;
class _SBOrientationTransformedContentView;

namespace platform {
class ApplicationProcess;

// Whether the device has a home button: phones shorter than 812 points
// (the SE, the Plus), pads up to 1112 points; the others take the home
// gesture at the bottom edge instead.
bool deviceHasHomeButton();
}

class SpringBoard : public UIApplication {
    RT_DECLARE_CLASS(SpringBoard)
public:
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel__dashBoardControllerForTesting { "_dashBoardControllerForTesting" };
    static inline const rt::Sel<bool()> sel_isShowingHomescreen { "isShowingHomescreen" };
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel__accessibilityFrontMostApplication { "_accessibilityFrontMostApplication" };
    static inline const rt::Sel<bool(std::string, bool)> sel_launchApplicationWithIdentifier_suspended { "launchApplicationWithIdentifier:suspended:" };

    // The running SpringBoard, or null before launch.
    static SpringBoard* sharedApplication();
    // Creates the application object, its controllers and its windows, all
    // still hidden. The OS version decides which window hosts the pill.
    static SpringBoard* launch();
    // Shows the windows (each gets its first layout pass at the next commit)
    // with the home screen in view, and asks the status bar for its style.
    void showWindows();

    UIInterfaceOrientation activeInterfaceOrientation() const { return m_orientation; }
    rt::Ref<rt::Object> dashBoardControllerForTesting() const;
    bool isShowingHomescreen() const { return m_showingHomescreen; }
    // The application in front, or nil on the home screen and the lock screen.
    rt::Ref<rt::Object> accessibilityFrontMostApplication() const;
    bool isScreenOn() const { return m_screenOn; }

    // Turns the interface: the screen's bounds follow it, the windows lay
    // themselves out in them, and "UIDeviceOrientationDidChangeNotification"
    // is posted.
    void rotateToInterfaceOrientation(UIInterfaceOrientation orientation);
    // The side button: the screen sleeps, then the user interface locks and
    // the cover sheet comes down. Nothing happens while the screen is dark.
    void lockDevice();
    // The screen wakes on the lock screen (or on what was in front when the
    // interface is not locked). Nothing happens while the screen is on.
    void wakeScreen();
    // Wakes the screen if it sleeps, then pushes the cover sheet off the top:
    // what was in front comes into view (the home screen when no application was).
    void unlockDevice();
    // The home button: wakes and unlocks when needed, closes the front
    // application (its process ends) and brings the home screen into view;
    // its controller gets viewWillAppear: and viewDidAppear: each time.
    void pressHomeButton();

    // The home gesture of models without a home button: a touch that starts
    // at the bottom edge of the screen belongs to SpringBoard alone (neither
    // its views nor the application see it). Lifted far enough above where
    // it started, it unlocks a locked device (no passcode), or closes the
    // front application and brings the home screen into view.
    bool touchBeginsHomeGesture(CGPoint screenPoint);
    void endHomeGesture(CGPoint screenPoint);

    // Opens an installed application in a process of its own and brings it
    // to the front, the cover sheet away. False for an identifier that is
    // not installed or an application that could not start.
    bool launchApplication(const std::string& bundleIdentifier);
    // launchApplicationWithIdentifier:suspended:, as the system offers it:
    // opens the application exactly as launchApplication does.
    bool launchApplicationWithIdentifier(std::string bundleIdentifier, bool suspended);
    // Puts an application in front without a process (null: none); for tests.
    void setFrontMostApplication(SBApplication*);
    // What the front application's process reports of itself (one line of
    // JSON), or nullopt when none runs. An application found dead is closed.
    std::optional<std::string> frontApplicationState();
    // Hands one request line to the front application's process and answers
    // its response line; nullopt when no application runs or it is gone.
    std::optional<std::string> frontApplicationRequest(const std::string& line);
    // Shows the front application's screen as its process draws it now (the
    // process renders itself into a file of the device that SpringBoard then
    // shows in the application's scene); false, changing nothing, when no
    // application runs or it cannot draw.
    bool showApplicationFrame();
    // The device time up to which what the application showed last is still
    // moving (a slide, a fade), as it said with its picture; 0 when nothing moves.
    double applicationAnimatingUntil() const { return m_applicationAnimatingUntil; }
    // Whether a touch at this screen point falls through SpringBoard's own
    // windows onto the front application's scene (its process then handles
    // it); false when no application process runs.
    bool applicationTakesTouchAt(CGPoint screenPoint);
    // The device's description, handed to every application it starts.
    void setApplicationLaunchArguments(std::vector<std::string> arguments) { m_applicationLaunchArguments = std::move(arguments); }

    // A style request to SpringBoard's status bar, which then lays itself out.
    void requestStatusBarStyle(long style);
    // Fades SpringBoard's status bar, or the one over a rotated application.
    void setStatusBarAlpha(double alpha, bool transformed);
    // A call's capsule in the status bar.
    void setCapsuleShown(bool);
    void setControlCenterShown(bool);
    bool isControlCenterShown() const { return m_controlCenterShown; }
    // Home-screen icon editing.
    void setIconEditing(bool);
    bool isIconEditing() const;
    // A battery-charging change of the device.
    void setBatteryCharging(bool);

    // Remote overlays, by service bundle identifier.
    void presentOverlay(const std::string& serviceBundleIdentifier);
    void dismissOverlays(const std::string& serviceBundleIdentifier);
    void dismissOverlay(SBRemoteTransientOverlayHostViewController*);
    std::vector<std::string> overlayServices() const;

    UIWindow* homeScreenWindow() const { return m_homeScreenWindow.get(); }
    UIWindow* coverSheetWindow() const { return m_coverSheetWindow.get(); }
    // The window that hosts the status bar and the pill.
    UIWindow* statusBarWindow() const { return m_statusBarWindow.get(); }
    UIStatusBar_Base* statusBar() const { return m_statusBar.get(); }
    UIStatusBar_Base* controlCenterStatusBar() const;
    UIStatusBar_Base* transformedStatusBar() const;
    SBHomeScreenViewController* homeScreenViewController() const { return m_homeScreenViewController.get(); }
    SBRootFolderController* rootFolderController() const { return m_rootFolderController.get(); }

    SpringBoard();
    ~SpringBoard() override;

private:
    void homeScreenWillAppear();
    void homeScreenWillDisappear();
    void setCoverSheetShown(bool);
    void scheduleClockTick(uint64_t generation);
    void unlockInterface();
    void closeApplication();
    void showApplicationScene();
    void layOutForInterfaceOrientation();
    long frontStatusBarStyle() const;

    // The front's style when no application is in front.
    static const long lockScreenStyle;
    static const long homeScreenStyle;

    UIInterfaceOrientation m_orientation { UIInterfaceOrientationPortrait };
    std::optional<CGPoint> m_homeGestureStart;
    bool m_showingHomescreen { true };
    bool m_screenOn { true };
    bool m_controlCenterShown { false };
    rt::Ref<SBApplication> m_frontApplication;
    std::unique_ptr<platform::ApplicationProcess> m_applicationProcess;
    double m_applicationAnimatingUntil { 0 };
    long m_applicationStyle { 0 };
    std::vector<std::string> m_applicationLaunchArguments;
    rt::Ref<SBHomeScreenViewController> m_homeScreenViewController;
    rt::Ref<SBRootFolderController> m_rootFolderController;
    rt::Ref<SBDashBoardViewController> m_dashBoardViewController;
    rt::Ref<UIWindow> m_homeScreenWindow;
    rt::Ref<UIWindow> m_applicationWindow;
    rt::Ref<UIWindow> m_coverSheetWindow;
    rt::Ref<UIWindow> m_statusBarWindow;
    rt::Ref<UIStatusBar_Base> m_statusBar;
    rt::Ref<SBControlCenterWindow> m_controlCenterWindow;
    rt::Ref<UIWindow> m_transformedWindow;
    rt::Ref<_SBOrientationTransformedContentView> m_transformedContentView;
    rt::Ref<UIWindow> m_overlayWindow;
    std::vector<rt::Ref<SBRemoteTransientOverlayHostViewController>> m_overlays;
    rt::Ref<UIWindow> m_screenOffWindow;
    uint64_t m_clockGeneration { 0 };
};
