#pragma once

// The weather views as the scenario runner sees and drives them: the state
// of every weather platter in a window, and the lock screen's own weather
// widget.

#include <nlohmann/json.hpp>

namespace sim {

// weatherPlatters: [{marked, frame, backgroundHidden, headerLabelColors,
// headerEffects, hourlyTemperatureColors, hourlyTimeColors, hourlyFilters}],
// in the order the platters were first presented.
nlohmann::json weatherPlattersState();

// Shows the lock screen's weather widget under the lock screen's clock, or
// takes it away. False before SpringBoard runs.
bool setLockScreenWeatherWidgetShown(bool shown);

}
