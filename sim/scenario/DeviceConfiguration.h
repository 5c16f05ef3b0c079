#pragma once

#include <string>

namespace sim {

// What a scenario's `device` lines set up before boot.
struct DeviceConfiguration {
    std::string os { "14.0" };
    double width { 390 };
    double height { 844 };
    double scale { 3 };
    std::string idiom { "phone" };
    std::string locale { "en_US" };
    std::string timezone { "UTC" };
    std::string now { "2024-03-05T09:05:00" };

    // Sets one key from its text (`device` names a model of DevicePresets.h
    // and sets the screen and idiom); false with a message for an unknown key or
    // a value the device cannot have.
    bool set(const std::string& key, const std::string& value, std::string& error);
};

}
