/*
 * Applies simulated bluetooth events to the bluetooth stack first and mirrors them into the
 * battery centre only when the stack accepted them.
 */
#include "BluetoothEvents.h"

#include "BCBatteryDeviceController.h"
#include "BluetoothManager.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/applications/NamedImages.h"
#include "platform/uikit/UIImage.h"

#include <thread>

namespace platform::bluetooth {

bool pair(const std::string& address, const std::string& name, const std::string& imageName)
{
    if (!BluetoothManager::sharedInstance()->pair(address, name))
        return false;
    // Pairing an address again updates the existing entry's name and glyph rather than adding a
    // second entry.
    BCBatteryDevice* entry = BCBatteryDeviceController::sharedInstance()->deviceWithIdentifier(address);
    entry->setName(name);
    entry->setGlyph(images::named(imageName));
    return true;
}

bool setConnected(const std::string& address, bool connected)
{
    if (!BluetoothManager::sharedInstance()->setConnected(address, connected))
        return false;
    NSNotificationCenter::defaultCenter()->postNotificationName(BCBatteryDeviceController::connectedDevicesDidChangeNotification);
    return true;
}

bool unpair(const std::string& address)
{
    if (!BluetoothManager::sharedInstance()->unpair(address))
        return false;
    BCBatteryDeviceController::sharedInstance()->removeDevice(address);
    return true;
}

bool reportAccessory(const AccessoryReport& report)
{
    if (report.identifier.empty())
        return false;
    rt::Ref<BCBatteryDevice> device(BCBatteryDeviceController::sharedInstance()->deviceWithIdentifier(report.identifier));
    device->setAccessoryCategory(report.category);
    device->setCharging(report.charging);
    device->setBatterySaverModeActive(report.lowPower);
    // A name is set only when the entry has none, so a name given at pairing survives later
    // reports.
    if (device->name().empty())
        device->setName(report.identifier);
    // A report without a glyph clears any glyph set earlier, the one from pairing included.
    device->setGlyph(report.hasGlyph ? images::named(report.identifier) : nullptr);
    long long percent = report.percent;
    // The charge is sent through the runtime from another thread, so a replacement of
    // setPercentCharge: runs off the main thread; join makes this call return only after it
    // finishes.
    std::thread reporter([device, percent] { rt::send(device.get(), BCBatteryDevice::sel_setPercentCharge, percent); });
    reporter.join();
    return true;
}

}
