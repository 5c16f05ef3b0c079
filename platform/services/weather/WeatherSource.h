#pragma once

// The device's weather source: what the weather framework knows of the
// weather, read from one property-list file of the device that a person or a
// scenario edits (its form is described in docs/SCENARIOS.md):
//
//   /var/mobile/Library/Weather/WeatherSource.plist
//   localCity     dictionary {name: string, conditionCode: integer}; absent: none
//   forecastCity  dictionary {name: string, conditionCode: integer}; absent: none
//   temperature   number, degrees Celsius
//   unit          "C" or "F", the unit the user reads temperatures in
//   hourly        array of {hour: integer 0–23, temperature: number (Celsius)}
//   alert         string; absent: none
//
// The file is read afresh whenever it changed since the last read, so every
// question sees it as it is now. Bad data never replaces good data: a file
// that is not a property list (corrupt, or caught half-written) leaves
// everything as last read, and a value of the wrong kind leaves that one value
// as last read. A missing file means there is no weather source at all: no
// cities, no temperature, no forecast.
//
// Main thread only.

#include <optional>
#include <string>
#include <vector>

namespace platform::weather {

inline constexpr const char* sourcePath = "/var/mobile/Library/Weather/WeatherSource.plist";

enum class TemperatureUnit { Celsius, Fahrenheit };

struct CityData {
    std::string name;
    int conditionCode { 0 };
    bool operator==(const CityData&) const = default;
};

struct HourlyEntry {
    int hour { 0 };
    double temperature { 0 };
    bool operator==(const HourlyEntry&) const = default;
};

struct WeatherData {
    // False while the file is missing.
    bool present { false };
    std::optional<CityData> localCity;
    std::optional<CityData> forecastCity;
    std::optional<double> temperature;
    TemperatureUnit unit { TemperatureUnit::Celsius };
    std::vector<HourlyEntry> hourly;
    std::optional<std::string> alert;

    // The city whose weather the widget and the platter show: the local city,
    // else the forecast city, else none.
    const CityData* currentCity() const;
};

// The source as it stands now.
const WeatherData& currentWeather();

// Forgets what was read, for tests that start a new device.
void resetWeatherSource();

// The text of a temperature given in Celsius, as the weather service shows it
// in a unit: the number rounded half away from zero, then a degree sign
// ("22°", "-3°", never "-0°").
std::string temperatureText(double celsius, TemperatureUnit);

// Codes outside the range of a 32-bit integer are kept at its ends.
int clampConditionCode(long long code);

}
