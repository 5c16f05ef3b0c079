#pragma once

// The principal class of the accessory battery pill's bundle: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinBluetoothBatteryModuleViewController;

class TavrinBluetoothBatteryModule : public NSObject {
    RT_DECLARE_CLASS(TavrinBluetoothBatteryModule)
public:
    TavrinBluetoothBatteryModule();
    ~TavrinBluetoothBatteryModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinBluetoothBatteryModuleViewController> m_viewController;
};
