#pragma once

// The date module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinDateModuleViewController;

class TavrinDateModule : public NSObject {
    RT_DECLARE_CLASS(TavrinDateModule)
public:
    TavrinDateModule();
    ~TavrinDateModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinDateModuleViewController> m_viewController;
};
