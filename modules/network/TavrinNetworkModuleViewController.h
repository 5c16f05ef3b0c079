#pragma once

// The network pill: bytes received (left, after the down icon) and sent
// (right, after the up icon) over the last sampling interval of about a
// second, in mebibytes. The sampling loop starts at the first layout pass
// and runs for the life of the process, shown or not. Main thread only.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

class UIImageView;
class UILabel;

class TavrinNetworkModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinNetworkModuleViewController)
public:
    static inline const rt::Sel<void()> sel_checkNetworkSpeed { "checkNetworkSpeed" };

    TavrinNetworkModuleViewController();
    ~TavrinNetworkModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(sel_checkNetworkSpeed, checkNetworkSpeed);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the transfer rates name nothing private");

private:
    rt::Ref<UIImageView> m_downloadImageView;
    rt::Ref<UILabel> m_downloadLabel;
    rt::Ref<UIImageView> m_uploadImageView;
    rt::Ref<UILabel> m_uploadLabel;
};
