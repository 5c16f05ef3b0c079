#pragma once

// The principal class of the notification pill's bundle: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinNotificationModuleViewController;

class TavrinNotificationModule : public NSObject {
    RT_DECLARE_CLASS(TavrinNotificationModule)
public:
    TavrinNotificationModule();
    ~TavrinNotificationModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinNotificationModuleViewController> m_viewController;
};
