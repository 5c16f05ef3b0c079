#pragma once

// What SpringBoard starts with, the same for a scenario's device and for the
// live one: its arguments (the device root, the model's screen and idiom,
// the OS, locale and time zone, and its clock) and the environment the
// platform reads in every process of the device. Only the clock differs: a
// scenario's is manual and starts at the scenario's time, the live device's
// is the real one.

#include "sim/scenario/DeviceConfiguration.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SpringBoardLaunch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

enum class DeviceClock {
    Manual,
    Real,
};

// `time` is where a manual clock starts.
SpringBoardLaunch springBoardLaunch(const std::filesystem::path& root, const DeviceConfiguration&, DeviceClock, std::optional<double> time = std::nullopt);

// Writes the requests SpringBoard answers as it boots, before the product
// loads, into the device root and names them in the launch; false with a
// message when the file cannot be written.
bool addBootRequests(SpringBoardLaunch&, const std::filesystem::path& root, const nlohmann::json& requests, std::string& error);

}
