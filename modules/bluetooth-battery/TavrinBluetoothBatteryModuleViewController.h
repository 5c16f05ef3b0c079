#pragma once

// The accessory battery pill: the accessory's image, a thin vertical level
// bar coloured by the charge (green, red at 20 % and below, amber in
// low-power mode) and the percentage. The host decides which levels are
// worth a pill; each one holds the place for 5.0 s. Main thread only.

#include "framework/TavrinContentModule.h"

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

    rt::Object* init();
    void significantDeviceBatteryUpdate(NSNotification*);
    void presentPillForDeviceImage(UIImage* image, double percent, bool lowPower);
    void resignNotification();
    void setDarkModeEnabled(bool enabled);
    void viewWillLayoutSubviews();
    bool hasExpandableContent() const { return false; }
    bool userSelectable() const { return false; }
    void didBecomeActive() { }
    void didResignActive() { }
    void viewWillAppear(bool) { }
    bool canShowWhileLocked() const { return true; }

private:
    void layOut();

    rt::Ref<UIImageView> m_imageView;
    rt::Ref<UIView> m_progressView;
    rt::Ref<UILabel> m_percentLabel;
};
