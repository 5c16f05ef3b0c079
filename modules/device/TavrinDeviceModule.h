#pragma once

// The principal class of the device connection pill's bundle: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinDeviceModuleViewController;

class TavrinDeviceModule : public NSObject {
    RT_DECLARE_CLASS(TavrinDeviceModule)
public:
    TavrinDeviceModule();
    ~TavrinDeviceModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinDeviceModuleViewController> m_viewController;
};
