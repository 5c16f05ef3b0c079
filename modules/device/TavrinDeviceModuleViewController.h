#pragma once

// The device connection pill: the device's image and "Connected" or
// "Disconnected" when a paired bluetooth device that the pill already knows
// connects or disconnects. A device seen for the first time is only learnt.
// The pill holds the place for 5.0 s after the latest change. Main thread.

#include "framework/TavrinContentModule.h"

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

    rt::Object* init();
    void updatePillData();
    void presentPillForDeviceImage(UIImage* image, std::string state);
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
    rt::Ref<UIImageView> m_imageView;
    rt::Ref<UILabel> m_stateLabel;
    std::vector<std::string> m_connectedDevices;
    std::vector<std::string> m_disconnectedDevices;
};
