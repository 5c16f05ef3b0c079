/*
 * Keeps the battery centre's accessories in arrival order behind one shared controller, reachable
 * both from C++ and through the runtime's sharedInstance class method.
 */
#include "BCBatteryDeviceController.h"

#include "BluetoothManager.h"

#include "platform/foundation/ProcessInfo.h"

#include <algorithm>

RT_DEFINE_CLASS(BCBatteryDeviceController, NSObject)
{
    rt::addMethod(meta, NSObject::sel_sharedInstance, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(BCBatteryDeviceController::sharedInstance());
    });
    rt::addMethod(cls, sel__sortedDevices, &BCBatteryDeviceController::sortedDevices);
}

BCBatteryDeviceController* BCBatteryDeviceController::sharedInstance()
{
    // The static is initialised once, on first call, so the glyph selector is settled for the
    // running system before any device exists.
    static rt::Ref<BCBatteryDeviceController> shared = [] {
        BCBatteryDevice::adoptOperatingSystem(NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 }));
        return rt::make<BCBatteryDeviceController>();
    }();
    return shared.get();
}

BCBatteryDevice* BCBatteryDeviceController::existingDevice(const std::string& identifier) const
{
    for (const auto& device : m_devices) {
        if (device->accessoryIdentifier() == identifier)
            return device.get();
    }
    return nullptr;
}

// A new entry uses the identifier as both accessory and match identifier and goes at the end, so
// _sortedDevices keeps arrival order.
BCBatteryDevice* BCBatteryDeviceController::deviceWithIdentifier(const std::string& identifier)
{
    if (BCBatteryDevice* device = existingDevice(identifier))
        return device;
    auto device = rt::make<BCBatteryDevice>();
    device->setAccessoryIdentifier(identifier);
    device->setMatchIdentifier(identifier);
    m_devices.push_back(device);
    return device.get();
}

void BCBatteryDeviceController::removeDevice(const std::string& identifier)
{
    // Removes every entry with that identifier; an unknown identifier leaves the list as it was.
    std::erase_if(m_devices, [&](const auto& device) { return device->accessoryIdentifier() == identifier; });
}
