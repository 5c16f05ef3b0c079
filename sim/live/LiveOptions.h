#pragma once

// The command line of the interactive device:
//
//   tavrin-sim run [--root DIR] [--reset] [--port N] [--device PRESET]
//                  [--os V] [--width W] [--height H] [--scale S] [--idiom phone|pad]
//                  [--locale L] [--timezone TZ]
//
// A preset names a real device's screen (its size in points, its scale and
// idiom); the other options then change what they name. The root defaults to
// the user's data folder (defaultDeviceRoot()).

#include "sim/scenario/DeviceConfiguration.h"
#include "sim/scenario/DevicePresets.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct LiveOptions {
    std::filesystem::path root;
    bool reset { false };
    // 0: the default port, or any free one when it is taken.
    int port { 0 };
    std::string preset;
    DeviceConfiguration device;

    // False with a message for an unknown option or a bad value.
    bool parse(const std::vector<std::string>& arguments, std::string& error);
};

// $TAVRIN_ROOT, else $XDG_DATA_HOME/tavrin/device, else ~/.local/share/tavrin/device.
std::filesystem::path defaultDeviceRoot();
// The host's time zone when ICU knows it, else UTC.
std::string hostTimeZone();

}
