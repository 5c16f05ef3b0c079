#pragma once

// The device models a device can be made as: a real device's screen (its
// size in points, its scale) and idiom, by name. The interactive device's
// --device option, a scenario's `device device=NAME` and the suite's matrix
// read this one table.

#include <string>
#include <vector>

namespace sim {

struct DevicePreset {
    const char* name;
    double width, height, scale;
    const char* idiom;
};

// The presets, the default first.
const std::vector<DevicePreset>& devicePresets();
// The preset of that name, or null.
const DevicePreset* findDevicePreset(const std::string& name);
// "iphone-12, iphone-se, …", for messages.
std::string devicePresetNames();

}
