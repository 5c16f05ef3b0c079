#include "platform/springboard/StatusBarOverrides.h"

#include "platform/springboard/StatusBar.h"

namespace platform {

namespace {

StatusBarOverrides& current()
{
    static StatusBarOverrides overrides;
    return overrides;
}

template<typename T>
void take(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = given;
}

}

const StatusBarOverrides& statusBarOverrides()
{
    return current();
}

void overrideStatusBars(const StatusBarOverrides& given)
{
    StatusBarOverrides& overrides = current();
    take(overrides.time, given.time);
    take(overrides.battery, given.battery);
    take(overrides.charging, given.charging);
    take(overrides.cellular, given.cellular);
    take(overrides.wifi, given.wifi);
    take(overrides.carrier, given.carrier);
    UIStatusBar_Base::showOverridesInEveryStatusBar();
}

void clearStatusBarOverrides()
{
    current() = StatusBarOverrides {};
    UIStatusBar_Base::showOverridesInEveryStatusBar();
}

}
