#include "sim/scenario/DevicePresets.h"

namespace sim {

const std::vector<DevicePreset>& devicePresets()
{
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
