// SpringBoard's object and its windows: launching them in their levels, the
// status bar's style and alpha, the control centre, icon editing and the
// remote overlays. The lock, the home screen, the orientation and the front
// application each have a file of their own (SpringBoard+*.cpp).

#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/ControlCenter.h"
#include "platform/springboard/ApplicationProcess.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBDashBoardViewController.h"
#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SBRemoteTransientOverlayHostViewController.h"
#include "platform/springboard/SBRootFolderController.h"
#include "platform/springboard/SpringBoardWindows.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

#include <algorithm>

// Registers the C++ members under their selectors, so that callers using rt::send reach them.
RT_DEFINE_CLASS(SpringBoard, UIApplication)
{
    rt::addMethod(cls, UIApplication::sel_activeInterfaceOrientation, &SpringBoard::activeInterfaceOrientation);
    rt::addMethod(cls, sel__dashBoardControllerForTesting, &SpringBoard::dashBoardControllerForTesting);
    rt::addMethod(cls, sel_isShowingHomescreen, &SpringBoard::isShowingHomescreen);
    rt::addMethod(cls, sel__accessibilityFrontMostApplication, &SpringBoard::accessibilityFrontMostApplication);
    rt::addMethod(cls, sel_launchApplicationWithIdentifier_suspended, &SpringBoard::launchApplicationWithIdentifier);
}

SpringBoard::SpringBoard() = default;
SpringBoard::~SpringBoard() = default;

namespace {

// Set once by launch and never cleared here. It owns the object that leak() released.
SpringBoard* s_springBoard = nullptr;

// Window levels of what SpringBoard shows, bottom to top, around the
// home screen, the cover sheet and the pill's window (SpringBoardWindows.h).
constexpr double applicationWindowLevel = 1;
constexpr double controlCenterWindowLevel = 900;
constexpr double transformedContentWindowLevel = 950;
// The overlays sit above the control centre (900) and the rotated content (950) but below the
// screen-off window (3000), so a dark screen covers them too.
constexpr double overlayWindowLevel = 1500;
constexpr double screenOffWindowLevel = 3000;

// Every window is sized to the main screen's bounds as they are at creation. Nothing here adds a
// window to any list or shows it.
rt::Ref<UIWindow> makeWindow(rt::Class* cls, double level)
{
    rt::Ref<UIWindow> window = rt::createObject(cls);
    window->setFrame(UIScreen::mainScreen()->bounds());
    window->setWindowLevel(level);
    return window;
}

}

const long SpringBoard::lockScreenStyle = platform::StatusBarStyleLightContent;
const long SpringBoard::homeScreenStyle = platform::StatusBarStyleLightContent;

SpringBoard* SpringBoard::sharedApplication()
{
    return s_springBoard;
}

// A second call returns the existing object without building anything again. The static is set
// before any controller is created, so code run during creation already finds the object through
// sharedApplication.
SpringBoard* SpringBoard::launch()
{
    if (s_springBoard)
        return s_springBoard;
    auto springBoard = create<SpringBoard>();
    s_springBoard = springBoard.leak();
    platform::setSharedApplication(s_springBoard);
    // SpringBoard starts with the user interface unlocked.
    SBLockScreenManager::sharedInstance()->setUILocked(false);

    auto* self = s_springBoard;
    // Read once here; the status bar's width comes from it.
    CGRect screen = UIScreen::mainScreen()->bounds();
    self->m_homeScreenViewController = create<SBHomeScreenViewController>();
    self->m_rootFolderController = create<SBRootFolderController>();
    self->m_homeScreenWindow = makeWindow(SBHomeScreenWindow::classObject(), SBHomeScreenWindowLevel);
    self->m_homeScreenWindow->setRootViewController(self->m_homeScreenViewController.get());

    self->m_applicationWindow = makeWindow(UIWindow::classObject(), applicationWindowLevel);

    self->m_dashBoardViewController = create<SBDashBoardViewController>();
    self->m_coverSheetWindow = makeWindow(SBCoverSheetWindow::classObject(), SBCoverSheetWindowLevel);
    self->m_coverSheetWindow->setRootViewController(self->m_dashBoardViewController.get());

    // The control centre window comes from its own factory; only its level is set here.
    self->m_controlCenterWindow = SBControlCenterWindow::controlCenterWindow();
    self->m_controlCenterWindow->setWindowLevel(controlCenterWindowLevel);

    // The content view of a rotated application waits, with its status bar,
    // in a window of its own that is not shown.
    self->m_transformedWindow = makeWindow(UIWindow::classObject(), transformedContentWindowLevel);
    self->m_transformedWindow->setUserInteractionEnabled(false);
    self->m_transformedContentView = _SBOrientationTransformedContentView::contentViewWithStatusBar();
    self->m_transformedWindow->addSubview(self->m_transformedContentView.get());

    int major = NSProcessInfo::processInfo()->operatingSystemVersion().major;
    // The OS major version picks the hosting class; for example, 14 gives SBRootSceneWindow.
    self->m_statusBarWindow = makeWindow(platform::pillHostingWindowClass(major), SBPillHostingWindowLevel);
    // The bar sits at the screen's top-left corner, as wide as the screen and as tall as
    // platform::statusBarHeight().
    self->m_statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, { screen.size.width, platform::statusBarHeight() } });
    self->m_statusBarWindow->addSubview(self->m_statusBar.get());

    self->m_overlayWindow = makeWindow(UIWindow::classObject(), overlayWindowLevel);
    self->m_screenOffWindow = makeWindow(UIWindow::classObject(), screenOffWindowLevel);
    self->m_screenOffWindow->setBackgroundColor(UIColor::blackColor());
    // A dark screen takes no touches of its own.
    self->m_screenOffWindow->setUserInteractionEnabled(false);
    return self;
}

// Only the home screen and status bar windows are unhidden here. The application, control centre,
// rotated-content, overlay and screen-off windows are left as they are.
void SpringBoard::showWindows()
{
    // Booting ends on the home screen, the cover sheet pushed away.
    setCoverSheetShown(false);
    rt::send(m_homeScreenWindow.get(), UIView::sel_setHidden, false);
    rt::send(m_statusBarWindow.get(), UIView::sel_setHidden, false);
    m_homeScreenWindow->makeKeyWindow();
    m_showingHomescreen = true;
    // Starts the chain of clock updates, one at each minute boundary.
    m_statusBar->startClock();
    requestStatusBarStyle(homeScreenStyle);
}

rt::Ref<rt::Object> SpringBoard::dashBoardControllerForTesting() const
{
    // A new reference to the controller, or null when there is none.
    return rt::Ref<rt::Object>(m_dashBoardViewController.get());
}

rt::Ref<rt::Object> SpringBoard::accessibilityFrontMostApplication() const
{
    return rt::Ref<rt::Object>(m_frontApplication.get());
}

UIStatusBar_Base* SpringBoard::controlCenterStatusBar() const
{
    // Null when no control centre window exists; otherwise the status bar inside its
    // CCUIStatusBar.
    return m_controlCenterWindow ? m_controlCenterWindow->controlCenterStatusBar()->statusBar() : nullptr;
}

UIStatusBar_Base* SpringBoard::transformedStatusBar() const
{
    return m_transformedContentView ? m_transformedContentView->statusBar() : nullptr;
}

// A lock outranks a front application, which outranks the home screen. While locked, the
// application's style is ignored even if an application is in front.
long SpringBoard::frontStatusBarStyle() const
{
    if (SBLockScreenManager::sharedInstance()->isUILocked())
        return lockScreenStyle;
    if (m_frontApplication)
        return m_applicationStyle;
    return homeScreenStyle;
}

void SpringBoard::requestStatusBarStyle(long style)
{
    // Sent through the runtime, so the registered requestStyle implementation (the one that
    // colours the items) runs. A bar without a foreground view only skips the layout request.
    rt::send(m_statusBar.get(), UIStatusBar_Base::sel_requestStyle, style);
    if (UIView* foreground = m_statusBar->foregroundView())
        foreground->setNeedsLayout();
}

void SpringBoard::setStatusBarAlpha(double alpha, bool transformed)
{
    // When transformed is true, the bar comes from the rotated content view and is null when that
    // view is missing.
    UIStatusBar_Base* statusBar = transformed ? transformedStatusBar() : m_statusBar.get();
    rt::send(statusBar, UIView::sel_setAlpha, alpha);
}

void SpringBoard::setCapsuleShown(bool shown)
{
    m_statusBar->setCapsuleShown(shown);
}

void SpringBoard::setControlCenterShown(bool shown)
{
    // An unchanged value does nothing, so the window and alpha are not touched again.
    if (shown == m_controlCenterShown)
        return;
    m_controlCenterShown = shown;
    rt::send(m_controlCenterWindow.get(), UIView::sel_setHidden, !shown);
    // The control centre's own status bar takes the place of SpringBoard's.
    if (shown) {
        if (UIView* foreground = controlCenterStatusBar()->foregroundView())
            foreground->setNeedsLayout();
    }
    // This overwrites any alpha set earlier through setStatusBarAlpha: 0 while the control centre
    // is shown, 1 once it is hidden.
    rt::send(m_statusBar.get(), UIView::sel_setAlpha, shown ? 0.0 : 1.0);
}

void SpringBoard::setIconEditing(bool editing)
{
    // Editing always changes with animation.
    rt::send(m_rootFolderController.get(), SBRootFolderController::sel_setEditing_animated, editing, true);
}

bool SpringBoard::isIconEditing() const
{
    return m_rootFolderController->isEditing();
}

void SpringBoard::setBatteryCharging(bool charging)
{
    m_statusBar->setBatteryCharging(charging);
}

void SpringBoard::presentOverlay(const std::string& serviceBundleIdentifier)
{
    // Each call creates a new overlay, so presenting the same service twice leaves two entries.
    auto overlay = SBRemoteTransientOverlayHostViewController::overlayForService(serviceBundleIdentifier);
    // The overlay joins the list before viewWillAppear: so that a dismissOverlay call made during
    // that callback can find and remove it.
    m_overlays.push_back(overlay);
    rt::send(overlay.get(), UIViewController::sel_viewWillAppear, true);
    // The overlay may have been dismissed while it appeared.
    if (std::find(m_overlays.begin(), m_overlays.end(), overlay) == m_overlays.end())
        return;
    // The view is added, and the window shown, only for an overlay that survived viewWillAppear:.
    m_overlayWindow->addSubview(overlay->view());
    rt::send(m_overlayWindow.get(), UIView::sel_setHidden, false);
    rt::send(overlay.get(), UIViewController::sel_viewDidAppear, true);
}

void SpringBoard::dismissOverlays(const std::string& serviceBundleIdentifier)
{
    // Iterates over a copy because dismissOverlay erases from m_overlays. Every overlay with a
    // matching identifier is dismissed; no match does nothing.
    for (auto overlay : std::vector(m_overlays)) {
        if (overlay->serviceBundleIdentifier() == serviceBundleIdentifier)
            dismissOverlay(overlay.get());
    }
}

void SpringBoard::dismissOverlay(SBRemoteTransientOverlayHostViewController* overlay)
{
    auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const auto& candidate) { return candidate.get() == overlay; });
    // An overlay that is not in the list, or was already dismissed, is ignored.
    if (it == m_overlays.end())
        return;
    // This reference keeps the overlay alive after it leaves the list, until both disappear
    // callbacks have run.
    rt::Ref<SBRemoteTransientOverlayHostViewController> held = *it;
    m_overlays.erase(it);
    rt::send(held.get(), UIViewController::sel_viewWillDisappear, true);
    // The check avoids loading a view only to remove it.
    if (held->isViewLoaded())
        held->view()->removeFromSuperview();
    // The window hides only when the last overlay goes, between the two disappear callbacks.
    if (m_overlays.empty())
        rt::send(m_overlayWindow.get(), UIView::sel_setHidden, true);
    rt::send(held.get(), UIViewController::sel_viewDidDisappear, true);
}

std::vector<std::string> SpringBoard::overlayServices() const
{
    std::vector<std::string> services;
    // In presentation order, with duplicates kept.
    for (const auto& overlay : m_overlays)
        services.push_back(overlay->serviceBundleIdentifier());
    return services;
}
