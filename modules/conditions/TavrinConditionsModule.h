#pragma once

// The conditions module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinConditionsModuleViewController;

class TavrinConditionsModule : public NSObject {
    RT_DECLARE_CLASS(TavrinConditionsModule)
public:
    TavrinConditionsModule();
    ~TavrinConditionsModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinConditionsModuleViewController> m_viewController;
};
