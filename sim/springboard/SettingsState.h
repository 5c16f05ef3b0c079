#pragma once

// The settings pane's part of the device state: "pane", "picker" and
// "keyboard" as the Settings app reports them when it is in front (null,
// null and false otherwise), and "settings", the settings file as read back.

#include "sim/springboard/StateKeys.h"

#include <nlohmann/json.hpp>

namespace sim {

void addSettingsState(nlohmann::json& state, const StateKeys& = {});

}
