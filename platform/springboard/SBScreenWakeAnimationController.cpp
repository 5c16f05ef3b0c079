/*
 * Stands in for the screen's wake and sleep animations through a single shared instance whose
 * methods the runtime reaches by their selectors. Waking draws nothing, and sleeping calls its
 * completion straight away.
 */
#include "platform/springboard/SBScreenWakeAnimationController.h"

#include "platform/springboard/SBLockScreenManager.h"

RT_DEFINE_CLASS(SBScreenWakeAnimationController, NSObject)
{
    rt::addMethod(meta, NSObject::sel_sharedInstance, [](rt::Object*, rt::SEL) -> rt::Ref<rt::Object> {
        return rt::Ref<rt::Object>(SBScreenWakeAnimationController::sharedInstance());
    });
    rt::addMethod(cls, sel__startWakeAnimationsForWaking_animationSettings, &SBScreenWakeAnimationController::startWakeAnimations);
    rt::addMethod(cls, sel_sleepForSource_completion, &SBScreenWakeAnimationController::sleepForSource);
}

SBScreenWakeAnimationController::~SBScreenWakeAnimationController() = default;

SBScreenWakeAnimationController* SBScreenWakeAnimationController::sharedInstance()
{
    // Created on first use and leaked deliberately, so the instance lives as long as the process.
    static SBScreenWakeAnimationController* const s_instance = create<SBScreenWakeAnimationController>().leak();
    return s_instance;
}

// The screen lights up at once; the animation itself is not drawn.
void SBScreenWakeAnimationController::startWakeAnimations(bool, rt::Object*)
{
}

// The completion runs synchronously before this returns, whatever the source; an empty function is
// skipped.
void SBScreenWakeAnimationController::sleepForSource(long, std::function<void()> completion)
{
    if (completion)
        completion();
}
