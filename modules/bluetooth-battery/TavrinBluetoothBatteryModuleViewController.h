#pragma once

// The accessory battery pill: the accessory's image, a thin vertical level
// bar coloured by the charge (green, red at 20 % and below, amber in
// low-power mode) and the percentage. The host decides which levels are
// worth a pill; each one holds the place for 5.0 s. Main thread only.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

class NSNotification;
class UIImage;
class UIImageView;
class UILabel;

class TavrinBluetoothBatteryModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinBluetoothBatteryModuleViewController)
public:
    static inline const rt::Sel<void(NSNotification*)> sel_significantDeviceBatteryUpdate { "significantDeviceBatteryUpdate:" };
    static inline const rt::Sel<void(UIImage*, double, bool)> sel_presentPillForDeviceImage_percent_lowPower { "presentPillForDeviceImage:percent:lowPower:" };
    static inline const rt::Sel<void()> sel_resignNotification { "resignNotification" };

    TavrinBluetoothBatteryModuleViewController();
    ~TavrinBluetoothBatteryModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(sel_significantDeviceBatteryUpdate, significantDeviceBatteryUpdate);
    RT_METHOD(sel_presentPillForDeviceImage_percent_lowPower, presentPillForDeviceImage);
    RT_METHOD(sel_resignNotification, resignNotification);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(TavrinContentModule::sel_userSelectable, userSelectable);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("a battery level names nothing private");

private:
    void layOut();

    rt::Ref<UIImageView> m_imageView;
    rt::Ref<UIView> m_progressView;
    rt::Ref<UILabel> m_percentLabel;
};
