#pragma once

// The time module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinTimeModuleViewController;

class TavrinTimeModule : public NSObject {
    RT_DECLARE_CLASS(TavrinTimeModule)
public:
    TavrinTimeModule();
    ~TavrinTimeModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinTimeModuleViewController> m_viewController;
};
