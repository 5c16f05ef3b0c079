#pragma once

// The temperature module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinTemperatureModuleViewController;

class TavrinTemperatureModule : public NSObject {
    RT_DECLARE_CLASS(TavrinTemperatureModule)
public:
    TavrinTemperatureModule();
    ~TavrinTemperatureModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinTemperatureModuleViewController> m_viewController;
};
