/*
 * Keeps SpringBoard's view of paired bluetooth devices in pairing order; only BluetoothManager
 * writes a device's fields, and the runtime reads them through getter selectors alone.
 */
#include "BluetoothManager.h"

#include <algorithm>

RT_DEFINE_CLASS(BluetoothDevice, NSObject)
{
    rt::addMethod(cls, sel_address, &BluetoothDevice::address);
    rt::addMethod(cls, sel_name, &BluetoothDevice::name);
    rt::addMethod(cls, sel_connected, &BluetoothDevice::connected);
}

RT_DEFINE_CLASS(BluetoothManager, NSObject)
{
    rt::addMethod(meta, sel_sharedInstance, [](rt::Object*, rt::SEL) { return rt::Ref<rt::Object>(BluetoothManager::sharedInstance()); });
    rt::addMethod(cls, sel_pairedDevices, &BluetoothManager::pairedDevices);
}

BluetoothManager* BluetoothManager::sharedInstance()
{
    static rt::Ref<BluetoothManager> shared = rt::make<BluetoothManager>();
    return shared.get();
}

// Linear search by exact address; the first match is answered.
BluetoothDevice* BluetoothManager::deviceWithAddress(const std::string& address) const
{
    for (const auto& device : m_pairedDevices) {
        if (device->address() == address)
            return device.get();
    }
    return nullptr;
}

// A known address keeps its place and its connection state and only takes the new name.
bool BluetoothManager::pair(const std::string& address, const std::string& name)
{
    if (address.empty())
        return false;
    BluetoothDevice* device = deviceWithAddress(address);
    if (!device) {
        auto created = rt::make<BluetoothDevice>();
        created->m_address = address;
        device = created.get();
        m_pairedDevices.push_back(std::move(created));
    }
    device->m_name = name;
    return true;
}

// Works only on paired devices; setting the state it already has still answers true.
bool BluetoothManager::setConnected(const std::string& address, bool connected)
{
    BluetoothDevice* device = deviceWithAddress(address);
    if (!device)
        return false;
    device->m_connected = connected;
    return true;
}

// Removes only the first device with that address; pair never adds a second one for the same
// address, so none remains.
bool BluetoothManager::unpair(const std::string& address)
{
    auto it = std::find_if(m_pairedDevices.begin(), m_pairedDevices.end(), [&](const auto& device) { return device->address() == address; });
    if (it == m_pairedDevices.end())
        return false;
    m_pairedDevices.erase(it);
    return true;
}
