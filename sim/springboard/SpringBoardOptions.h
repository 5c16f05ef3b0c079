#pragma once

// The command line of the SpringBoard process, as the device supervisor
// starts it:
//
//   springboard --device-root DIR [--os 14.0] [--width 390] [--height 844]
//               [--scale 3] [--idiom phone|pad] [--locale en_US]
//               [--timezone UTC] [--time SECONDS | --now LOCAL-DATE-TIME]
//               [--clock manual|real] [--control-fd N] [--events-fd N]
//               [--boot-requests FILE]
//
// --time is seconds since 1970; --now a local date-time in the time zone.
// Without --control-fd the process serves its standard input and output.
// With --events-fd (real clock) it streams its screen and the product's
// notifications there (ScreenStream.h).

#include "sim/scenario/DeviceConfiguration.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SpringBoardOptions {
    std::string deviceRoot;
    // The device, checked as a scenario's `device` line is; its `now` counts
    // only when --now is given.
    DeviceConfiguration device;
    bool nowGiven { false };
    std::optional<double> time;
    bool manualClock { true };
    int controlFD { -1 };
    int eventsFD { -1 };
    // A JSON array of control requests to answer before the product loads:
    // the scenario's commands given before `boot`.
    std::string bootRequests;

    // False with a message for an unknown option or a bad value.
    bool parse(const std::vector<std::string>& arguments, std::string& error);
};

}
