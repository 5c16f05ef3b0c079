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

// How a model's display and frame look, from its screen's portrait size in
// points and its idiom (so that a device given by its sizes alone gets the
// look of the model it matches): the radius of the display's rounded
// corners in points (0 for the square displays of the models with a home
// button), the sensor housing cut into the top of the display, and whether
// the frame has a home button below the display.
enum class SensorHousing { None, Notch, Island };
struct DisplayShape {
    double cornerRadius { 0 };
    SensorHousing housing { SensorHousing::None };
    bool homeButton { true };
};
DisplayShape displayShape(double portraitWidth, double portraitHeight, const std::string& idiom);
const char* sensorHousingName(SensorHousing);

// The presets, the default first.
const std::vector<DevicePreset>& devicePresets();
// The preset of that name, or null.
const DevicePreset* findDevicePreset(const std::string& name);
// "iphone-12, iphone-se, …", for messages.
std::string devicePresetNames();

}
