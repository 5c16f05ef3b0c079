#pragma once

// The `weather` command: edits of the device's weather source, checked when
// the scenario is read and applied to the runner's picture of the source.
//
//   weather [code=N] [city="NAME"|none] [forecast-code=N] [forecast-city="NAME"|none]
//           [temperature=T] [unit=C|F] [hourly="HH:T,HH:T,…"] [alert="TEXT"|none]
//
// Keys not named keep their values. A city's code is kept while the city is
// away, so `city=none` followed by `city="Oslo"` brings Oslo back with it.
// `temperature` also takes a double-quoted text, written as text, so that a
// scenario can give the device a temperature that is not a number.

#include "sim/scenario/Token.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sim {

struct WeatherSourceModel {
    std::optional<std::string> city { "Cupertino" };
    long long code { 32 };
    std::optional<std::string> forecastCity;
    long long forecastCode { 32 };
    // Degrees Celsius, or a text written as it stands.
    std::variant<double, std::string> temperature { 20.0 };
    char unit { 'C' };
    std::vector<std::pair<int, double>> hourly { { 10, 20 }, { 11, 21 }, { 12, 22 }, { 13, 23 }, { 14, 22 }, { 15, 21 } };
    std::optional<std::string> alert;
};

struct WeatherEdit {
    std::optional<long long> code;
    std::optional<std::optional<std::string>> city;
    std::optional<long long> forecastCode;
    std::optional<std::optional<std::string>> forecastCity;
    std::optional<std::variant<double, std::string>> temperature;
    std::optional<char> unit;
    std::optional<std::vector<std::pair<int, double>>> hourly;
    std::optional<std::optional<std::string>> alert;

    void applyTo(WeatherSourceModel&) const;
};

// Reads the key=value words after `weather`; false with a message for a bad one.
bool parseWeatherEdit(const std::vector<Token>& words, WeatherEdit&, std::string& error);

// Reads "HH:T,HH:T,…" (hours 0 to 23, temperatures in Celsius); "" is no entries.
bool parseHourly(const std::string& text, std::vector<std::pair<int, double>>&);

}
