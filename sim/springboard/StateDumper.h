#pragma once

// The device state of docs/SCENARIOS.md, read inside SpringBoard where every
// object can be seen. Product objects are found by class name at run time,
// as the platform finds them; nothing here creates one (the module registry
// is read only once the pill container exists, since the container's first
// rebuild is what creates it).

#include "sim/springboard/StateKeys.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sim {

struct DeviceDescription {
    std::string os;
};

// Only the keys asked for are made (every key by default).
nlohmann::json dumpDeviceState(const DeviceDescription&, const StateKeys& = {});

// "2024-03-05T09:05:00.000": the device's current local date-time.
std::string deviceLocalDateTime();

}
