// Going home: the home screen's appearance, the home button, and on models
// without one the gesture up from the bottom edge.

#include "platform/springboard/SpringBoard.h"

#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

// Marks the home screen as showing and sends both appearance calls right away, with no animation
// step in between.
void SpringBoard::homeScreenWillAppear()
{
    m_showingHomescreen = true;
    rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewWillAppear, true);
    rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewDidAppear, true);
}

void SpringBoard::homeScreenWillDisappear()
{
    // Disappearance calls are sent only when the home screen was showing, so they never arrive
    // without a matching appearance.
    if (m_showingHomescreen) {
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewWillDisappear, true);
        rt::send(m_homeScreenViewController.get(), UIViewController::sel_viewDidDisappear, true);
    }
    m_showingHomescreen = false;
}

void SpringBoard::pressHomeButton()
{
    // The order matters: the screen wakes and the lock lifts before the application closes and the
    // home screen appears with its status bar style.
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
    // The portrait height decides: on a pad a height of at most 1112 counts as having a home
    // button, and elsewhere below 812 does, so 667 gives true and 812 false.
    double height = UIScreen::mainScreen()->portraitSize().height;
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        return height <= 1112;
    return height < 812;
}

}

bool SpringBoard::touchBeginsHomeGesture(CGPoint screenPoint)
{
    // Any earlier start is forgotten with each new touch, so a gesture that began before cannot be
    // finished by a later touch.
    m_homeGestureStart.reset();
    if (platform::deviceHasHomeButton() || !m_screenOn)
        return false;
    CGRect screen = UIScreen::mainScreen()->bounds();
    // Only the bottom band counts: on a screen 844 high at origin 0, the touch must start at y 828
    // or lower down.
    if (screenPoint.y < screen.origin.y + screen.size.height - homeGestureEdge)
        return false;
    m_homeGestureStart = screenPoint;
    return true;
}

void SpringBoard::endHomeGesture(CGPoint screenPoint)
{
    if (!m_homeGestureStart)
        return;
    // Upward movement is positive: from y 830 to 770 is 60, enough against the 50 needed.
    double distance = m_homeGestureStart->y - screenPoint.y;
    m_homeGestureStart.reset();
    if (distance < homeGestureDistance || !m_screenOn)
        return;
    // While locked, the gesture unlocks instead of going home.
    if (SBLockScreenManager::sharedInstance()->isUILocked()) {
        unlockDevice();
        return;
    }
    // On the home screen itself, with no front application, the gesture does nothing.
    if (m_frontApplication)
        pressHomeButton();
}
