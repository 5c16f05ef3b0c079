#pragma once

// The device's weather source as the scenario runner edits it: the file is
// read into a picture of the source (WeatherEdit.h; a new device's values
// where the file is missing or says nothing readable), edited, and laid down
// whole again as the property list the weather framework reads.

#include "sim/scenario/WeatherEdit.h"
#include "sim/supervisor/SimulatedDevice.h"

#include <filesystem>
#include <string>

namespace sim {

Dictionary weatherSourceDictionary(const WeatherSourceModel&);
WeatherSourceModel readWeatherSource(const SimulatedDevice&);
bool writeWeatherSource(SimulatedDevice&, const WeatherSourceModel&, std::string& error);
bool editWeatherSource(SimulatedDevice&, const WeatherEdit&, std::string& error);
bool removeWeatherSource(SimulatedDevice&, std::string& error);

}
