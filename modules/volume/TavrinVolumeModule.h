#pragma once

// The principal class of the volume pill's bundle: hands the host its one pill view controller.

#include "platform/runtime/NSObject.h"

class TavrinContentModule;
class TavrinVolumeModuleViewController;

class TavrinVolumeModule : public NSObject {
    RT_DECLARE_CLASS(TavrinVolumeModule)
public:
    TavrinVolumeModule();
    ~TavrinVolumeModule() override;

    rt::Ref<TavrinContentModule> contentViewController();

private:
    rt::Ref<TavrinVolumeModuleViewController> m_viewController;
};
