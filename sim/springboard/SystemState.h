#pragma once

// The state of the device's system events and status bars (docs/SCENARIOS.md):
// springboard.screenOn, statusBar, controlCenter, app, overlays, posted,
// notifications and container.foregroundColor, added to a state the
// StateDumper has made.

#include "sim/springboard/StateKeys.h"

#include <nlohmann/json.hpp>

namespace sim {

void addSystemState(nlohmann::json& state, const StateKeys& = {});

}
