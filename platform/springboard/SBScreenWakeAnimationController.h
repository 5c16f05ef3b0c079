#pragma once

// The animations that turn the screen on and off. SpringBoard asks it to
// start the wake animations when the screen wakes and to sleep when the side
// button turns the screen off; the completion of a sleep runs once the
// screen is dark.

#include "platform/runtime/NSObject.h"

#include <functional>

class SBScreenWakeAnimationController : public NSObject {
    RT_DECLARE_CLASS(SBScreenWakeAnimationController)
public:
    static inline const rt::Sel<void(bool, rt::Object*)> sel__startWakeAnimationsForWaking_animationSettings { "_startWakeAnimationsForWaking:animationSettings:" };
    static inline const rt::Sel<void(long, std::function<void()>)> sel_sleepForSource_completion { "sleepForSource:completion:" };

    // What asks the screen to sleep.
    enum SleepSource : long { SleepSourceLockButton = 0, SleepSourceIdleTimer = 1 };

    static SBScreenWakeAnimationController* sharedInstance();

    void startWakeAnimations(bool waking, rt::Object* animationSettings);
    void sleepForSource(long source, std::function<void()> completion);

    SBScreenWakeAnimationController() = default;
    ~SBScreenWakeAnimationController() override;
};
