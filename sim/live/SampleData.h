#pragma once

// What a phone in use holds, for a device made on the first run of the
// interactive device: calendars with recurring events, reminders due today
// and this week, and paired bluetooth devices. The weather source and the
// installed applications come with the device image.
//
// The lasting list of paired bluetooth devices lives in the device's file
// system too: SpringBoard forgets its pairings when it restarts, a phone does
// not, so the interactive device pairs them again at each start.

#include "sim/supervisor/SimulatedDevice.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sim {

// Writes the sample files; `now` in seconds since 1970, dates in `timeZone`.
void fillWithSampleData(const SimulatedDevice& device, double now, const std::string& timeZone);

// The paired devices: [{address, name[, image]}], [] when none are stored.
nlohmann::json pairedDevices(const SimulatedDevice& device);
// Keeps what a `bluetooth` request did to the pairings (pair, unpair).
void notePairingRequest(const SimulatedDevice& device, const nlohmann::json& request);
// Requests that pair the stored devices, for SpringBoard's start.
nlohmann::json pairingRequests(const SimulatedDevice& device);

}
