#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/TouchInput.h"

#include "platform/services/applications/LaunchRecord.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/ApplicationProcess.h"
#include "platform/springboard/ControlCenter.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBDashBoardViewController.h"
#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SBRemoteTransientOverlayHostViewController.h"
#include "platform/springboard/SBRootFolderController.h"
#include "platform/springboard/SBScreenWakeAnimationController.h"
#include "platform/springboard/SpringBoardWindows.h"
#include "platform/springboard/StatusBar.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/render/Image.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

SpringBoard* s_springBoard = nullptr;

// Window levels of what SpringBoard shows, bottom to top, around the
// home screen, the cover sheet and the pill's window (SpringBoardWindows.h).
constexpr double applicationWindowLevel = 1;
constexpr double controlCenterWindowLevel = 900;
constexpr double transformedContentWindowLevel = 950;
constexpr double overlayWindowLevel = 1500;
constexpr double screenOffWindowLevel = 3000;

// The front's style when no application is in front.
constexpr long lockScreenStyle = platform::StatusBarStyleLightContent;
constexpr long homeScreenStyle = platform::StatusBarStyleLightContent;

rt::Ref<UIWindow> makeWindow(rt::Class* cls, double level)
{
    rt::Ref<UIWindow> window = rt::createObject(cls);
    window->setFrame(UIScreen::mainScreen()->bounds());
    window->setWindowLevel(level);
    return window;
}

}

SpringBoard* SpringBoard::sharedApplication()
{
    return s_springBoard;
}

SpringBoard* SpringBoard::launch()
{
    if (s_springBoard)
        return s_springBoard;
    auto springBoard = create<SpringBoard>();
    s_springBoard = springBoard.leak();
    platform::setSharedApplication(s_springBoard);
    SBLockScreenManager::sharedInstance()->setUILocked(false);

    auto* self = s_springBoard;
    CGRect screen = UIScreen::mainScreen()->bounds();
    self->m_homeScreenViewController = create<SBHomeScreenViewController>();
    self->m_rootFolderController = create<SBRootFolderController>();
    self->m_homeScreenWindow = makeWindow(SBHomeScreenWindow::classObject(), SBHomeScreenWindowLevel);
    self->m_homeScreenWindow->setRootViewController(self->m_homeScreenViewController.get());

    self->m_applicationWindow = makeWindow(UIWindow::classObject(), applicationWindowLevel);

    self->m_dashBoardViewController = create<SBDashBoardViewController>();
    self->m_coverSheetWindow = makeWindow(SBCoverSheetWindow::classObject(), SBCoverSheetWindowLevel);
    self->m_coverSheetWindow->setRootViewController(self->m_dashBoardViewController.get());

    self->m_controlCenterWindow = SBControlCenterWindow::controlCenterWindow();
    self->m_controlCenterWindow->setWindowLevel(controlCenterWindowLevel);

    // The content view of a rotated application waits, with its status bar,
    // in a window of its own that is not shown.
    self->m_transformedWindow = makeWindow(UIWindow::classObject(), transformedContentWindowLevel);
    self->m_transformedWindow->setUserInteractionEnabled(false);
    self->m_transformedContentView = _SBOrientationTransformedContentView::contentViewWithStatusBar();
    self->m_transformedWindow->addSubview(self->m_transformedContentView.get());

    int major = NSProcessInfo::processInfo()->operatingSystemVersion().major;
    self->m_statusBarWindow = makeWindow(platform::pillHostingWindowClass(major), SBPillHostingWindowLevel);
    self->m_statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, { screen.size.width, platform::statusBarHeight() } });
    self->m_statusBarWindow->addSubview(self->m_statusBar.get());

    self->m_overlayWindow = makeWindow(UIWindow::classObject(), overlayWindowLevel);
    self->m_screenOffWindow = makeWindow(UIWindow::classObject(), screenOffWindowLevel);
    self->m_screenOffWindow->setBackgroundColor(UIColor::blackColor());
    // A dark screen takes no touches of its own.
    self->m_screenOffWindow->setUserInteractionEnabled(false);
    return self;
}

void SpringBoard::showWindows()
{
    // Booting ends on the home screen, the cover sheet pushed away.
    setCoverSheetShown(false);
    rt::send(m_homeScreenWindow.get(), UIView::sel_setHidden, false);
    rt::send(m_statusBarWindow.get(), UIView::sel_setHidden, false);
    m_homeScreenWindow->makeKeyWindow();
    m_showingHomescreen = true;
    m_statusBar->startClock();
    requestStatusBarStyle(homeScreenStyle);
}

rt::Ref<rt::Object> SpringBoard::dashBoardControllerForTesting() const
{
    return rt::Ref<rt::Object>(m_dashBoardViewController.get());
}

rt::Ref<rt::Object> SpringBoard::accessibilityFrontMostApplication() const
{
    return rt::Ref<rt::Object>(m_frontApplication.get());
}

UIStatusBar_Base* SpringBoard::controlCenterStatusBar() const
{
    return m_controlCenterWindow ? m_controlCenterWindow->controlCenterStatusBar()->statusBar() : nullptr;
}

UIStatusBar_Base* SpringBoard::transformedStatusBar() const
{
    return m_transformedContentView ? m_transformedContentView->statusBar() : nullptr;
}

namespace {

// How long the interface takes to turn; the windows lay themselves out
// again when it is done.
constexpr double rotationDuration = 0.4;

// A quarter turn by the interface angle of an orientation, exact: a rounded
// sine would leave frames a hair off their points.
CGAffineTransform quarterTurn(UIInterfaceOrientation orientation, bool inverse)
{
    double c = 1, s = 0;
    if (orientation == UIInterfaceOrientationPortraitUpsideDown)
        c = -1;
    else if (orientation == UIInterfaceOrientationLandscapeRight)
        c = 0, s = 1;
    else if (orientation == UIInterfaceOrientationLandscapeLeft)
        c = 0, s = -1;
    if (inverse)
        s = -s;
    return CGAffineTransform { c, s, -s, c, 0, 0 };
}

}

void SpringBoard::rotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    m_orientation = orientation;
    platform::setScreenOrientation(orientation);
    layOutForInterfaceOrientation();
    // The application in front turns with the device and lays itself out in
    // the turned bounds.
    if (m_applicationProcess && m_applicationProcess->isRunning()) {
        char request[96];
        std::snprintf(request, sizeof request, "{\"cmd\":\"rotate\",\"orientation\":%ld,\"time\":%.17g}", long(orientation), platform::now());
        m_applicationProcess->request(request);
        if (!NSRunLoop::mainRunLoop()->usesManualClock())
            showApplicationFrame();
    }
    NSNotificationCenter::defaultCenter()->postNotificationName("UIDeviceOrientationDidChangeNotification", UIDevice::currentDevice());
    rt::Ref<SpringBoard> self(this);
    platform::dispatch::after(rotationDuration, [self] {
        for (UIWindow* window : UIWindow::allWindows())
            window->setNeedsLayout();
    });
}

// The windows that follow the interface take the screen's turned bounds; the
// window that hosts the status bar and the pill is the panel itself, kept
// portrait and turned onto the screen, and the status bar in it lies along
// the top of the interface.
void SpringBoard::layOutForInterfaceOrientation()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    for (UIWindow* window : std::initializer_list<UIWindow*> { m_homeScreenWindow.get(), m_applicationWindow.get(), m_controlCenterWindow.get(), m_transformedWindow.get(),
             m_overlayWindow.get(), m_screenOffWindow.get() }) {
        rt::send(window, UIView::sel_setFrame, screen);
        window->setNeedsLayout();
    }
    // The status bars of the other windows stretch along the top.
    auto stretch = [&](UIView* view) {
        if (!view)
            return;
        CGRect frame = view->frame();
        frame.size.width = screen.size.width;
        rt::send(view, UIView::sel_setFrame, frame);
    };
    if (m_controlCenterWindow) {
        stretch(m_controlCenterWindow->controlCenterStatusBar());
        stretch(controlCenterStatusBar());
    }
    if (m_transformedContentView) {
        m_transformedContentView->setFrame(screen);
        for (const auto& holder : m_transformedContentView->subviews())
            holder->setFrame(screen);
        stretch(transformedStatusBar());
    }
    CGRect cover = screen;
    if (m_coverSheetWindow->isHidden())
        cover.origin.y = -cover.size.height;
    rt::send(m_coverSheetWindow.get(), UIView::sel_setFrame, cover);
    m_homeScreenViewController->screenBoundsChanged();
    if (m_applicationProcess)
        showApplicationScene();

    CGSize panel = UIScreen::mainScreen()->portraitSize();
    UIWindow* host = m_statusBarWindow.get();
    host->setTransform(quarterTurn(m_orientation, true));
    host->setBounds(CGRect { { 0, 0 }, panel });
    host->setCenter(CGPoint { screen.size.width / 2, screen.size.height / 2 });
    double height = platform::statusBarHeight();
    m_statusBar->setTransform(CGAffineTransformIdentity);
    m_statusBar->setBounds(CGRect { { 0, 0 }, { screen.size.width, height } });
    m_statusBar->setTransform(quarterTurn(m_orientation, false));
    m_statusBar->setCenter(host->convertPointFrom(CGPoint { screen.size.width / 2, height / 2 }, nullptr));
    host->setNeedsLayout();
}

void SpringBoard::setCoverSheetShown(bool shown)
{
    UIWindow* window = m_coverSheetWindow.get();
    CGRect frame = UIScreen::mainScreen()->bounds();
    // Pushed away, the cover sheet waits above the top of the screen.
    if (!shown)
        frame.origin.y = -frame.size.height;
    rt::send(window, UIView::sel_setFrame, frame);
    rt::send(window, UIView::sel_setHidden, !shown);
    if (!shown)
        return;
    m_dashBoardViewController->view();
    m_dashBoardViewController->updateClock();
    scheduleClockTick(++m_clockGeneration);
}

// The lock screen's clock follows the minutes while it shows.
void SpringBoard::scheduleClockTick(uint64_t generation)
{
    double now = platform::now();
    double next = (std::floor(now / 60) + 1) * 60;
    rt::Ref<SpringBoard> self(this);
    platform::dispatch::after(next - now, [self, generation] {
        if (generation != self->m_clockGeneration || !SBLockScreenManager::sharedInstance()->isUILocked())
            return;
        self->m_dashBoardViewController->updateClock();
        self->scheduleClockTick(generation);
    });
}

void SpringBoard::homeScreenWillAppear()
{
    m_showingHomescreen = true;
    rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewWillAppear, true);
    rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewDidAppear, true);
}

void SpringBoard::homeScreenWillDisappear()
{
    if (m_showingHomescreen) {
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewWillDisappear, true);
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewDidDisappear, true);
    }
    m_showingHomescreen = false;
}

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
    rt::send(m_statusBar.get(), UIStatusBar_Base::sel_requestStyle, style);
    if (UIView* foreground = m_statusBar->foregroundView())
        foreground->setNeedsLayout();
}

void SpringBoard::lockDevice()
{
    if (!m_screenOn)
        return;
    rt::Ref<SpringBoard> self(this);
    rt::send(SBScreenWakeAnimationController::sharedInstance(), SBScreenWakeAnimationController::sel_sleepForSource_completion,
        long(SBScreenWakeAnimationController::SleepSourceLockButton), std::function<void()>([self] {
            self->m_screenOn = false;
            rt::send(self->m_screenOffWindow.get(), UIView::sel_setHidden, false);
        }));

    auto* manager = SBLockScreenManager::sharedInstance();
    if (manager->isUILocked())
        return;
    manager->setUILocked(true);
    homeScreenWillDisappear();
    setCoverSheetShown(true);
}

void SpringBoard::wakeScreen()
{
    if (m_screenOn)
        return;
    m_screenOn = true;
    rt::send(m_screenOffWindow.get(), UIView::sel_setHidden, true);
    rt::send(SBScreenWakeAnimationController::sharedInstance(), SBScreenWakeAnimationController::sel__startWakeAnimationsForWaking_animationSettings,
        true, static_cast<rt::Object*>(nullptr));
    requestStatusBarStyle(frontStatusBarStyle());
}

void SpringBoard::unlockInterface()
{
    auto* manager = SBLockScreenManager::sharedInstance();
    if (!manager->isUILocked())
        return;
    manager->setUILocked(false);
    ++m_clockGeneration;
    setCoverSheetShown(false);
}

void SpringBoard::unlockDevice()
{
    wakeScreen();
    if (!SBLockScreenManager::sharedInstance()->isUILocked())
        return;
    unlockInterface();
    if (!m_frontApplication)
        homeScreenWillAppear();
    requestStatusBarStyle(frontStatusBarStyle());
}

void SpringBoard::pressHomeButton()
{
    wakeScreen();
    unlockInterface();
    closeApplication();
    homeScreenWillAppear();
    requestStatusBarStyle(homeScreenStyle);
}

namespace {

// The band at the bottom of the screen where the home gesture starts, and
// how far up it must go.
constexpr double homeGestureEdge = 16;
constexpr double homeGestureDistance = 50;

}

namespace platform {

bool deviceHasHomeButton()
{
    double height = UIScreen::mainScreen()->portraitSize().height;
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        return height <= 1112;
    return height < 812;
}

}

bool SpringBoard::touchBeginsHomeGesture(CGPoint screenPoint)
{
    m_homeGestureStart.reset();
    if (platform::deviceHasHomeButton() || !m_screenOn)
        return false;
    CGRect screen = UIScreen::mainScreen()->bounds();
    if (screenPoint.y < screen.origin.y + screen.size.height - homeGestureEdge)
        return false;
    m_homeGestureStart = screenPoint;
    return true;
}

void SpringBoard::endHomeGesture(CGPoint screenPoint)
{
    if (!m_homeGestureStart)
        return;
    double distance = m_homeGestureStart->y - screenPoint.y;
    m_homeGestureStart.reset();
    if (distance < homeGestureDistance || !m_screenOn)
        return;
    if (SBLockScreenManager::sharedInstance()->isUILocked()) {
        unlockDevice();
        return;
    }
    if (m_frontApplication)
        pressHomeButton();
}

void SpringBoard::closeApplication()
{
    if (m_applicationProcess) {
        m_applicationProcess->terminate();
        m_applicationProcess.reset();
    }
    m_frontApplication = nullptr;
    showApplicationScene();
}

bool SpringBoard::launchApplication(const std::string& bundleIdentifier)
{
    if (!platform::installedApplication(bundleIdentifier))
        return false;
    wakeScreen();
    unlockInterface();
    // An application already running in front only comes back into view.
    if (m_frontApplication && m_frontApplication->bundleIdentifier() == bundleIdentifier && m_applicationProcess && m_applicationProcess->isRunning()) {
        requestStatusBarStyle(m_applicationStyle);
        return true;
    }
    closeApplication();

    auto process = std::make_unique<platform::ApplicationProcess>();
    platform::ApplicationLaunch launch { platform::applicationProgramPath(), bundleIdentifier, m_applicationLaunchArguments };
    char time[64];
    std::snprintf(time, sizeof time, "%.17g", platform::now());
    launch.deviceArguments.insert(launch.deviceArguments.end(), { "--time", time, "--orientation", std::to_string(long(m_orientation)) });
    std::string error;
    if (!process->launch(launch, error)) {
        // The application never came: what was in front stays, the home
        // screen when nothing was.
        if (!m_showingHomescreen)
            homeScreenWillAppear();
        requestStatusBarStyle(frontStatusBarStyle());
        return false;
    }
    homeScreenWillDisappear();
    m_applicationStyle = process->statusBarStyle();
    m_applicationProcess = std::move(process);
    m_frontApplication = SBApplication::applicationWithBundleIdentifier(bundleIdentifier);
    showApplicationScene();
    // On a device that runs on the real clock the screen shows what the
    // application draws from the start (the scenario runner asks for it
    // with each picture instead).
    if (!NSRunLoop::mainRunLoop()->usesManualClock())
        showApplicationFrame();
    requestStatusBarStyle(m_applicationStyle);
    platform::applications::recordLaunch(bundleIdentifier);
    return true;
}

bool SpringBoard::launchApplicationWithIdentifier(std::string bundleIdentifier, bool)
{
    return launchApplication(bundleIdentifier);
}

void SpringBoard::setFrontMostApplication(SBApplication* application)
{
    m_frontApplication = rt::Ref<SBApplication>(application);
    if (application)
        m_showingHomescreen = false;
}

std::optional<std::string> SpringBoard::frontApplicationState()
{
    if (!m_applicationProcess)
        return std::nullopt;
    std::optional<std::string> state;
    if (m_applicationProcess->isRunning()) {
        char line[64];
        std::snprintf(line, sizeof line, "state %.17g", platform::now());
        state = m_applicationProcess->request(line);
    }
    if (state)
        return state;
    // The application died: SpringBoard goes on without it.
    closeApplication();
    if (!SBLockScreenManager::sharedInstance()->isUILocked()) {
        homeScreenWillAppear();
        requestStatusBarStyle(homeScreenStyle);
    }
    return std::nullopt;
}

std::optional<std::string> SpringBoard::frontApplicationRequest(const std::string& line)
{
    if (!m_applicationProcess || !m_applicationProcess->isRunning())
        return std::nullopt;
    return m_applicationProcess->request(line);
}

namespace {

constexpr const char* applicationFramePath = "/var/tmp/application-frame.pixels";

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        quoted += c;
    }
    return quoted + "\"";
}

}

bool SpringBoard::showApplicationFrame()
{
    if (!m_applicationProcess || !m_applicationProcess->isRunning())
        return false;
    auto hostPath = platform::devicePath(applicationFramePath);
    if (!hostPath || !platform::createHostDirectories(std::filesystem::path(*hostPath).parent_path().string()))
        return false;
    std::error_code error;
    std::filesystem::remove(*hostPath, error);
    char time[64];
    std::snprintf(time, sizeof time, "%.17g", platform::now());
    auto answer = m_applicationProcess->request("{\"cmd\":\"render\",\"path\":" + jsonString(*hostPath) + ",\"time\":" + time + "}");
    if (!answer || answer->find("\"ok\":true") == std::string::npos)
        return false;
    m_applicationAnimatingUntil = 0;
    if (auto until = answer->find("\"animatingUntil\":"); until != std::string::npos)
        m_applicationAnimatingUntil = std::strtod(answer->c_str() + until + std::strlen("\"animatingUntil\":"), nullptr);
    auto image = UIImage::imageWithRenderImage(render::loadPixels(*hostPath), UIScreen::mainScreen()->scale());
    if (!image)
        return false;
    UIWindow* window = m_applicationWindow.get();
    for (auto subview : std::vector<rt::Ref<UIView>>(window->subviews()))
        subview->removeFromSuperview();
    auto frame = UIImageView::initWithImage(image.get());
    frame->setFrame(UIScreen::mainScreen()->bounds());
    window->addSubview(frame.get());
    return true;
}

bool SpringBoard::applicationTakesTouchAt(CGPoint screenPoint)
{
    if (!m_applicationProcess || !m_applicationProcess->isRunning() || !m_applicationWindow)
        return false;
    UIView* hit = platform::hitTestScreen(screenPoint);
    return hit && hit->window() == m_applicationWindow.get();
}

// The front application's scene: its screen, in its own colours, with its name.
void SpringBoard::showApplicationScene()
{
    UIWindow* window = m_applicationWindow.get();
    for (auto subview : std::vector<rt::Ref<UIView>>(window->subviews()))
        subview->removeFromSuperview();
    const auto* installed = m_frontApplication ? platform::installedApplication(m_frontApplication->bundleIdentifier()) : nullptr;
    if (!installed) {
        rt::send(window, UIView::sel_setHidden, true);
        return;
    }
    bool darkApplication = installed->statusBarStyle == platform::StatusBarStyleLightContent;
    window->setBackgroundColor(darkApplication ? UIColor::blackColor() : UIColor::whiteColor());
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto title = create<UILabel>();
    title->setFrame(CGRect { { 0, platform::statusBarHeight() + 12 }, { screen.size.width, 40 } });
    title->setText(std::string(installed->displayName));
    title->setFont(UIFont::systemFontOfSize(34, 0.4).get());
    title->setTextColor(darkApplication ? UIColor::whiteColor() : UIColor::blackColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    window->addSubview(title.get());
    rt::send(window, UIView::sel_setHidden, false);
}

void SpringBoard::setStatusBarAlpha(double alpha, bool transformed)
{
    UIStatusBar_Base* statusBar = transformed ? transformedStatusBar() : m_statusBar.get();
    rt::send(statusBar, UIView::sel_setAlpha, alpha);
}

void SpringBoard::setCapsuleShown(bool shown)
{
    m_statusBar->setCapsuleShown(shown);
}

void SpringBoard::setControlCenterShown(bool shown)
{
    if (shown == m_controlCenterShown)
        return;
    m_controlCenterShown = shown;
    rt::send(m_controlCenterWindow.get(), UIView::sel_setHidden, !shown);
    // The control centre's own status bar takes the place of SpringBoard's.
    if (shown) {
        if (UIView* foreground = controlCenterStatusBar()->foregroundView())
            foreground->setNeedsLayout();
    }
    rt::send(m_statusBar.get(), UIView::sel_setAlpha, shown ? 0.0 : 1.0);
}

void SpringBoard::setIconEditing(bool editing)
{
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
    auto overlay = SBRemoteTransientOverlayHostViewController::overlayForService(serviceBundleIdentifier);
    m_overlays.push_back(overlay);
    rt::send(overlay.get(), UIViewController::sel_viewWillAppear, true);
    // The overlay may have been dismissed while it appeared.
    if (std::find(m_overlays.begin(), m_overlays.end(), overlay) == m_overlays.end())
        return;
    m_overlayWindow->addSubview(overlay->view());
    rt::send(m_overlayWindow.get(), UIView::sel_setHidden, false);
    rt::send(overlay.get(), UIViewController::sel_viewDidAppear, true);
}

void SpringBoard::dismissOverlays(const std::string& serviceBundleIdentifier)
{
    for (auto overlay : std::vector(m_overlays)) {
        if (overlay->serviceBundleIdentifier() == serviceBundleIdentifier)
            dismissOverlay(overlay.get());
    }
}

void SpringBoard::dismissOverlay(SBRemoteTransientOverlayHostViewController* overlay)
{
    auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const auto& candidate) { return candidate.get() == overlay; });
    if (it == m_overlays.end())
        return;
    rt::Ref<SBRemoteTransientOverlayHostViewController> held = *it;
    m_overlays.erase(it);
    rt::send(held.get(), UIViewController::sel_viewWillDisappear, true);
    if (held->isViewLoaded())
        held->view()->removeFromSuperview();
    if (m_overlays.empty())
        rt::send(m_overlayWindow.get(), UIView::sel_setHidden, true);
    rt::send(held.get(), UIViewController::sel_viewDidDisappear, true);
}

std::vector<std::string> SpringBoard::overlayServices() const
{
    std::vector<std::string> services;
    for (const auto& overlay : m_overlays)
        services.push_back(overlay->serviceBundleIdentifier());
    return services;
}
