#pragma once

// The bluetooth stack as SpringBoard sees it: the paired devices, each with
// its address, name and whether it is connected now. Main thread only.

#include "platform/runtime/NSObject.h"

#include <string>
#include <vector>

class BluetoothDevice : public NSObject {
    RT_DECLARE_CLASS(BluetoothDevice)
public:
    static inline const rt::Sel<std::string()> sel_address { "address" };
    // "name" is NSNotification's selector too, with this signature.
    static inline const rt::Sel<std::string()> sel_name { "name" };
    static inline const rt::Sel<bool()> sel_connected { "connected" };

    std::string address() const { return m_address; }
    std::string name() const { return m_name; }
    bool connected() const { return m_connected; }

private:
    friend class BluetoothManager;
    std::string m_address;
    std::string m_name;
    bool m_connected { false };
};

class BluetoothManager : public NSObject {
    RT_DECLARE_CLASS(BluetoothManager)
public:
    static inline const rt::Sel<std::vector<rt::Ref<BluetoothDevice>>()> sel_pairedDevices { "pairedDevices" };

    static BluetoothManager* sharedInstance();
    std::vector<rt::Ref<BluetoothDevice>> pairedDevices() const { return m_pairedDevices; }

    // The device's own changes. pair answers false for an empty address;
    // pairing an address again renames the device.
    bool pair(const std::string& address, const std::string& name);
    bool setConnected(const std::string& address, bool connected);
    bool unpair(const std::string& address);
    BluetoothDevice* deviceWithAddress(const std::string& address) const;

private:
    std::vector<rt::Ref<BluetoothDevice>> m_pairedDevices;
};
