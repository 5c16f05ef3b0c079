#pragma once

// Whether the user interface is locked. SpringBoard locks and unlocks it;
// everyone else only asks.

#include "platform/runtime/NSObject.h"

class SBLockScreenManager : public NSObject {
    RT_DECLARE_CLASS(SBLockScreenManager)
public:
    static inline const rt::Sel<bool()> sel_isUILocked { "isUILocked" };

    static SBLockScreenManager* sharedInstance();
    bool isUILocked() const { return m_uiLocked; }
    void setUILocked(bool locked) { m_uiLocked = locked; }

    SBLockScreenManager() = default;
    ~SBLockScreenManager() override;

private:
    bool m_uiLocked { false };
};
