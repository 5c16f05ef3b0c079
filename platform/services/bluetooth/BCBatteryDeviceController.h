#pragma once

// The battery centre: every accessory it knows, in order of arrival. It posts
// "BCBatteryDeviceControllerConnectedDevicesDidChange" on the default centre
// when the set of connected devices changes. The list is changed on the main
// thread; a device's own fields may change on any thread.

#include "BCBatteryDevice.h"

#include <vector>

class BCBatteryDeviceController : public NSObject {
    RT_DECLARE_CLASS(BCBatteryDeviceController)
public:
    static inline const rt::Sel<std::vector<rt::Ref<BCBatteryDevice>>()> sel__sortedDevices { "_sortedDevices" };

    static constexpr const char* connectedDevicesDidChangeNotification = "BCBatteryDeviceControllerConnectedDevicesDidChange";

    static BCBatteryDeviceController* sharedInstance();
    std::vector<rt::Ref<BCBatteryDevice>> sortedDevices() const { return m_devices; }

    // The entry of that accessory identifier, made when absent.
    BCBatteryDevice* deviceWithIdentifier(const std::string& identifier);
    BCBatteryDevice* existingDevice(const std::string& identifier) const;
    void removeDevice(const std::string& identifier);

private:
    std::vector<rt::Ref<BCBatteryDevice>> m_devices;
};
