#pragma once

#include "platform/runtime/NSObject.h"

class UIStatusBar_Base;

// The split status bar's visual provider: it draws the battery's charging bolt.
class _UIStatusBarVisualProvider_Split : public NSObject {
    RT_DECLARE_CLASS(_UIStatusBarVisualProvider_Split)
public:
    static inline const rt::Sel<void(bool)> sel__updateDataForBatteryCharging { "_updateDataForBatteryCharging:" };

    void updateDataForBatteryCharging(bool charging);

    _UIStatusBarVisualProvider_Split() = default;
    ~_UIStatusBarVisualProvider_Split() override;

private:
    friend class UIStatusBar_Base;
    rt::Weak<UIStatusBar_Base> m_statusBar;
};
