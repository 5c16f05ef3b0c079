#pragma once

// The device connection pill: the device's image and "Connected" or
// "Disconnected" when a paired bluetooth device that the pill already knows
// connects or disconnects. A device seen for the first time is only learnt.
// The pill holds the place for 5.0 s after the latest change. Main thread.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

#include <string>
#include <vector>

class UIImage;
class UIImageView;
class UILabel;

class TavrinDeviceModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinDeviceModuleViewController)
public:
    static inline const rt::Sel<void(UIImage*, std::string)> sel_presentPillForDeviceImage_andState { "presentPillForDeviceImage:andState:" };
    static inline const rt::Sel<void()> sel_resignNotification { "resignNotification" };

    TavrinDeviceModuleViewController();
    ~TavrinDeviceModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(sel_presentPillForDeviceImage_andState, presentPillForDeviceImage);
    RT_METHOD(sel_resignNotification, resignNotification);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(TavrinContentModule::sel_userSelectable, userSelectable);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("a device's connection is shown over the lock screen by the system too");

private:
    rt::Ref<UIImageView> m_imageView;
    rt::Ref<UILabel> m_stateLabel;
    std::vector<std::string> m_connectedDevices;
    std::vector<std::string> m_disconnectedDevices;
};
