// The lock: the cover sheet and its clock, putting the screen to sleep and
// waking it, and unlocking the interface.

#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/springboard/SBDashBoardViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SBScreenWakeAnimationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cmath>
#include <functional>

void SpringBoard::setCoverSheetShown(bool shown)
{
    UIWindow* window = m_coverSheetWindow.get();
    CGRect frame = UIScreen::mainScreen()->bounds();
    // Pushed away, the cover sheet waits above the top of the screen.
    if (!shown)
        frame.origin.y = -frame.size.height;
    // The frame is set before the visibility changes, so the sheet appears already in place.
    rt::send(window, UIView::sel_setFrame, frame);
    rt::send(window, UIView::sel_setHidden, !shown);
    if (!shown)
        return;
    // The dashboard's view is loaded first so that updateClock has its views to fill.
    m_dashBoardViewController->view();
    m_dashBoardViewController->updateClock();
    // Bumping the generation stops any earlier tick chain, so only one chain runs per showing.
    scheduleClockTick(++m_clockGeneration);
}

// The lock screen's clock follows the minutes while it shows.
void SpringBoard::scheduleClockTick(uint64_t generation)
{
    double now = platform::now();
    // The delay reaches the next whole minute: at 125.3 seconds the next tick is at 180, 54.7
    // seconds away.
    double next = (std::floor(now / 60) + 1) * 60;
    // The closure holds a reference to SpringBoard, so it stays alive until the tick runs.
    rt::Ref<SpringBoard> self(this);
    platform::dispatch::after(next - now, [self, generation] {
        // A tick stops when the sheet has been shown again or hidden since (the generation moved
        // on) or when the interface is no longer locked.
        if (generation != self->m_clockGeneration || !SBLockScreenManager::sharedInstance()->isUILocked())
            return;
        self->m_dashBoardViewController->updateClock();
        self->scheduleClockTick(generation);
    });
}

void SpringBoard::lockDevice()
{
    if (!m_screenOn)
        return;
    rt::Ref<SpringBoard> self(this);
    // The screen is marked off and covered only in the completion, after the sleep animation.
    rt::send(SBScreenWakeAnimationController::sharedInstance(), SBScreenWakeAnimationController::sel_sleepForSource_completion,
        long(SBScreenWakeAnimationController::SleepSourceLockButton), std::function<void()>([self] {
            self->m_screenOn = false;
            rt::send(self->m_screenOffWindow.get(), UIView::sel_setHidden, false);
        }));

    auto* manager = SBLockScreenManager::sharedInstance();
    // A device that is already locked only has its screen put to sleep; the cover sheet and home
    // screen are left as they are.
    if (manager->isUILocked())
        return;
    manager->setUILocked(true);
    homeScreenWillDisappear();
    setCoverSheetShown(true);
}

void SpringBoard::wakeScreen()
{
    // An already lit screen is left alone, so wake animations do not restart.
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
    // Bumping the generation ends the clock ticks started while the sheet was showing.
    ++m_clockGeneration;
    setCoverSheetShown(false);
}

void SpringBoard::unlockDevice()
{
    wakeScreen();
    // The screen is woken even if the interface is already unlocked; the rest happens only when it
    // was locked.
    if (!SBLockScreenManager::sharedInstance()->isUILocked())
        return;
    unlockInterface();
    // With no application in front, unlocking reveals the home screen and sends it its appearance
    // calls.
    if (!m_frontApplication)
        homeScreenWillAppear();
    requestStatusBarStyle(frontStatusBarStyle());
}
