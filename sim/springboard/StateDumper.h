#pragma once

// The device state of docs/SCENARIOS.md, read inside SpringBoard where every
// object can be seen. Product objects are found by class name at run time,
// as the platform finds them; nothing here creates one (the module registry
// is read only once the pill container exists, since the container's first
// rebuild is what creates it).

#include <nlohmann/json.hpp>

#include <string>

namespace sim {

struct DeviceDescription {
    std::string os;
};

nlohmann::json dumpDeviceState(const DeviceDescription&);

// "2024-03-05T09:05:00.000": the device's current local date-time.
std::string deviceLocalDateTime();

}
