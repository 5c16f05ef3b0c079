#pragma once

// The state of the device's event sources, added to the state dump: the
// system volume and its indicator, the active pill's level bar, the banners
// presented, the applications launched, the paired bluetooth devices, and
// the container's announced accessories.

#include "sim/springboard/StateKeys.h"

#include <nlohmann/json.hpp>

namespace sim {

void addEventState(nlohmann::json& state, const StateKeys& = {});

}
