#pragma once

// The reminders module's principal class: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinReminderModuleViewController;

class TavrinReminderModule : public NSObject {
    RT_DECLARE_CLASS(TavrinReminderModule)
public:
    TavrinReminderModule();
    ~TavrinReminderModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinReminderModuleViewController> m_viewController;
};
