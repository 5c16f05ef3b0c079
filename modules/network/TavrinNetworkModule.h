#pragma once

// The principal class of the network pill's bundle: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinNetworkModuleViewController;

class TavrinNetworkModule : public NSObject {
    RT_DECLARE_CLASS(TavrinNetworkModule)
public:
    TavrinNetworkModule();
    ~TavrinNetworkModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinNetworkModuleViewController> m_viewController;
};
