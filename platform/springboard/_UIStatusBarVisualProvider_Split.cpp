/*
 * Forwards battery-charging updates from the modern status bar's runtime selector to the status
 * bar this provider serves.
 */
#include "platform/springboard/_UIStatusBarVisualProvider_Split.h"

#include "platform/springboard/StatusBar.h"

RT_DEFINE_CLASS(_UIStatusBarVisualProvider_Split, NSObject)
{
    rt::addMethod(cls, sel__updateDataForBatteryCharging, &_UIStatusBarVisualProvider_Split::updateDataForBatteryCharging);
}

_UIStatusBarVisualProvider_Split::~_UIStatusBarVisualProvider_Split() = default;

void _UIStatusBarVisualProvider_Split::updateDataForBatteryCharging(bool charging)
{
    // The status bar is held weakly; once it is gone, the update is dropped.
    rt::Ref<UIStatusBar_Base> statusBar = m_statusBar.lock();
    if (!statusBar)
        return;
    statusBar->showBatteryCharging(charging);
}
