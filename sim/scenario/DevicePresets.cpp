/*
 * Holds the table of device models and the lookups over it. devicePresets builds the list once,
 * and findDevicePreset and devicePresetNames walk it in order, so the first entry stays the
 * default and names come out in table order. displayShape works from a portrait size and idiom
 * alone, not from the table, so a device given only by its sizes gets the same corner radius,
 * sensor housing and home button as the model it matches.
 */
#include "sim/scenario/DevicePresets.h"

namespace sim {

const std::vector<DevicePreset>& devicePresets()
{
    // Built once on the first call and never changed, so the pointers findDevicePreset returns
    // stay valid for the whole run.
    static const std::vector<DevicePreset> presets {
        { "iphone-12", 390, 844, 3, "phone" },
        { "iphone-se", 375, 667, 2, "phone" },
        { "iphone-8-plus", 414, 736, 3, "phone" },
        { "iphone-x", 375, 812, 3, "phone" },
        { "iphone-11", 414, 896, 2, "phone" },
        { "iphone-12-mini", 375, 812, 3, "phone" },
        { "iphone-14-pro", 393, 852, 3, "phone" },
        { "iphone-14-pro-max", 430, 932, 3, "phone" },
        { "ipad", 810, 1080, 2, "pad" },
        { "ipad-pro-11", 834, 1194, 2, "pad" },
    };
    return presets;
}

DisplayShape displayShape(double portraitWidth, double portraitHeight, const std::string& idiom)
{
    // A phone 812 points high or more, a pad above 1112, has no home button
    // (as SpringBoard decides for its home gesture) and a rounded display.
    if (idiom == "pad")
        return portraitHeight > 1112 ? DisplayShape { 18, SensorHousing::None, false } : DisplayShape {};
    // Phones shorter than 812 points keep the default shape: square corners, no housing and a home
    // button, as for iphone-se at 375 by 667.
    if (portraitHeight < 812)
        return {};
    struct Rounded {
        double width, height, radius;
        SensorHousing housing;
    };
    static constexpr Rounded models[] {
        { 375, 812, 39, SensorHousing::Notch },
        { 390, 844, 47.33, SensorHousing::Notch },
        { 414, 896, 41.5, SensorHousing::Notch },
        { 428, 926, 53.33, SensorHousing::Notch },
        { 393, 852, 55, SensorHousing::Island },
        { 430, 932, 55, SensorHousing::Island },
    };
    // Both sizes must match exactly; a tall phone of an unlisted size, such as 400 by 900, falls
    // through to a 39-point notched display.
    for (const auto& model : models) {
        if (model.width == portraitWidth && model.height == portraitHeight)
            return { model.radius, model.housing, false };
    }
    return { 39, SensorHousing::Notch, false };
}

const char* sensorHousingName(SensorHousing housing)
{
    switch (housing) {
    case SensorHousing::Notch:
        return "notch";
    case SensorHousing::Island:
        return "island";
    case SensorHousing::None:
        break;
    }
    return "none";
}

const DevicePreset* findDevicePreset(const std::string& name)
{
    for (const auto& preset : devicePresets()) {
        if (name == preset.name)
            return &preset;
    }
    return nullptr;
}

std::string devicePresetNames()
{
    std::string names;
    for (const auto& preset : devicePresets())
        names += std::string(names.empty() ? "" : ", ") + preset.name;
    return names;
}

}
