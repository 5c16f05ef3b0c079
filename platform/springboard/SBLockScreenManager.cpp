/*
 * Holds the process-wide lock flag in a single instance that is created on first use and never
 * freed; the class-level sharedInstance added to the metaclass gives runtime callers that same
 * object.
 */
#include "platform/springboard/SBLockScreenManager.h"

RT_DEFINE_CLASS(SBLockScreenManager, NSObject)
{
    rt::addMethod(meta, sel_sharedInstance, [](rt::Object*, rt::SEL) -> rt::Ref<rt::Object> {
        return rt::Ref<rt::Object>(SBLockScreenManager::sharedInstance());
    });
    rt::addMethod(cls, sel_isUILocked, &SBLockScreenManager::isUILocked);
}

SBLockScreenManager::~SBLockScreenManager() = default;

SBLockScreenManager* SBLockScreenManager::sharedInstance()
{
    static SBLockScreenManager* const s_instance = create<SBLockScreenManager>().leak();
    return s_instance;
}
