#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBDashBoardViewController.h"
#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SpringBoardWindows.h"
#include "platform/springboard/StatusBarBand.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"

#include <cmath>

RT_DEFINE_CLASS(SpringBoard, UIApplication)
{
    rt::addMethod(cls, UIApplication::sel_activeInterfaceOrientation, &SpringBoard::activeInterfaceOrientation);
    rt::addMethod(cls, sel__dashBoardControllerForTesting, &SpringBoard::dashBoardControllerForTesting);
    rt::addMethod(cls, sel_isShowingHomescreen, &SpringBoard::isShowingHomescreen);
    rt::addMethod(cls, sel__accessibilityFrontMostApplication, &SpringBoard::accessibilityFrontMostApplication);
}

SpringBoard::~SpringBoard() = default;

namespace {

SpringBoard* s_springBoard = nullptr;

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
    self->m_homeScreenViewController = create<SBHomeScreenViewController>();
    self->m_homeScreenWindow = makeWindow(SBHomeScreenWindow::classObject(), SBHomeScreenWindowLevel);
    self->m_homeScreenWindow->setRootViewController(self->m_homeScreenViewController.get());

    self->m_dashBoardViewController = create<SBDashBoardViewController>();
    self->m_coverSheetWindow = makeWindow(SBCoverSheetWindow::classObject(), SBCoverSheetWindowLevel);
    self->m_coverSheetWindow->setRootViewController(self->m_dashBoardViewController.get());

    int major = NSProcessInfo::processInfo()->operatingSystemVersion().major;
    self->m_statusBarWindow = makeWindow(platform::pillHostingWindowClass(major), SBPillHostingWindowLevel);
    self->m_statusBarBand = platform::makeStatusBarBand();
    self->m_statusBarWindow->addSubview(self->m_statusBarBand.get());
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
}

rt::Ref<rt::Object> SpringBoard::dashBoardControllerForTesting() const
{
    return rt::Ref<rt::Object>(m_dashBoardViewController.get());
}

rt::Ref<rt::Object> SpringBoard::accessibilityFrontMostApplication() const
{
    return rt::Ref<rt::Object>(m_frontApplication.get());
}

void SpringBoard::rotateToInterfaceOrientation(long orientation)
{
    m_orientation = orientation;
    NSNotificationCenter::defaultCenter()->postNotificationName("UIDeviceOrientationDidChangeNotification", UIDevice::currentDevice());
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

void SpringBoard::lockDevice()
{
    auto* manager = SBLockScreenManager::sharedInstance();
    if (manager->isUILocked())
        return;
    manager->setUILocked(true);
    if (m_showingHomescreen) {
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewWillDisappear, true);
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewDidDisappear, true);
    }
    m_showingHomescreen = false;
    setCoverSheetShown(true);
}

void SpringBoard::unlockDevice()
{
    auto* manager = SBLockScreenManager::sharedInstance();
    if (!manager->isUILocked())
        return;
    manager->setUILocked(false);
    ++m_clockGeneration;
    setCoverSheetShown(false);
    if (!m_frontApplication)
        homeScreenWillAppear();
}

void SpringBoard::pressHomeButton()
{
    auto* manager = SBLockScreenManager::sharedInstance();
    if (manager->isUILocked()) {
        manager->setUILocked(false);
        ++m_clockGeneration;
        setCoverSheetShown(false);
    }
    m_frontApplication = nullptr;
    homeScreenWillAppear();
}

void SpringBoard::setFrontMostApplication(SBApplication* application)
{
    m_frontApplication = application;
    if (application)
        m_showingHomescreen = false;
}
