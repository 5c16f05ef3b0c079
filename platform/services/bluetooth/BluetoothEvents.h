#pragma once

// What happens to the device's bluetooth world, as the simulator raises it.
// Main thread, except where a report is said to come from elsewhere.

#include <optional>
#include <string>

namespace platform::bluetooth {

// Pairs a device (no connection, no scan); the battery centre gets an entry
// for it with its name and image (an image name; empty: none). False for an
// empty address.
bool pair(const std::string& address, const std::string& name, const std::string& imageName);
// Connects or disconnects a paired device and posts the battery centre's
// connected-devices notification. False for an unknown address.
bool setConnected(const std::string& address, bool connected);
// Forgets a paired device and its battery-centre entry.
bool unpair(const std::string& address);

struct AccessoryReport {
    std::string identifier {};
    long category { 0 };
    long long percent { 0 };
    bool charging { false };
    bool lowPower { false };
    bool hasGlyph { true };
};
// The battery centre's report of an accessory: its entry is made or updated,
// then setPercentCharge: is sent to it from a background thread. Returns once
// that thread is done; work it queued to the main thread runs there later.
// False for an empty identifier.
bool reportAccessory(const AccessoryReport&);

}
