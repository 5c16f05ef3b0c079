#pragma once

// The calendar module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinCalendarModuleViewController;

class TavrinCalendarModule : public NSObject {
    RT_DECLARE_CLASS(TavrinCalendarModule)
public:
    TavrinCalendarModule();
    ~TavrinCalendarModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinCalendarModuleViewController> m_viewController;
};
