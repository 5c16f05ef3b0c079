// The device's weather source file, as a person or a scenario edits it: read
// over a good file, it may change values only into values the widget can
// show, and what is not a property list changes nothing.

#include "FuzzSupport.h"

#include "platform/foundation/PropertyList.h"
#include "platform/services/weather/WeatherSource.h"

#include <cmath>

namespace {

using namespace platform::weather;

// Has every field the check after the first read needs: a temperature, an alert, an hourly entry
// and both cities.
constexpr std::string_view goodSource = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>localCity</key><dict><key>name</key><string>Oslo</string><key>conditionCode</key><integer>26</integer></dict>
<key>forecastCity</key><dict><key>name</key><string>Bergen</string><key>conditionCode</key><integer>11</integer></dict>
<key>temperature</key><real>-3.5</real>
<key>unit</key><string>F</string>
<key>hourly</key><array><dict><key>hour</key><integer>23</integer><key>temperature</key><real>-4</real></dict></array>
<key>alert</key><string>Storm</string>
</dict></plist>)";

// NaN, infinities and anything beyond 1000 in magnitude either way count as not showable.
bool showable(double celsius)
{
    return std::isfinite(celsius) && std::fabs(celsius) <= 1000;
}

// Compares each stored field; the city currentCity picks is not compared, only its inputs.
bool sameData(const WeatherData& a, const WeatherData& b)
{
    return a.present == b.present && a.localCity == b.localCity && a.forecastCity == b.forecastCity && a.temperature == b.temperature
        && a.unit == b.unit && a.hourly == b.hourly && a.alert == b.alert;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Resetting keeps state from an earlier input out, so the good file gives a known `before`.
    resetWeatherSource();
    fuzz::writeDeviceFile(sourcePath, goodSource);
    const WeatherData before = currentWeather();
    FUZZ_CHECK(before.present && before.temperature && before.alert, "the good source reads");

    // Each write gets its own modification time, so this file is seen as new even within the same
    // clock tick as the good one.
    fuzz::writeDeviceFile(sourcePath, input);
    const WeatherData& after = currentWeather();
    FUZZ_CHECK(after.present, "a file is there");
    auto parsed = platform::parsePropertyList(input.data(), input.size());
    // Text that is not a property list, or a list that is not a dictionary, must leave every field
    // as the good file set it.
    if (!parsed || !parsed->isDictionary())
        FUZZ_CHECK(sameData(before, after), "what is not a dictionary changes nothing");

    // Both units go through temperatureText for the file-level value and each hourly entry.
    for (TemperatureUnit unit : { TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit }) {
        if (after.temperature) {
            FUZZ_CHECK(showable(*after.temperature), std::to_string(*after.temperature));
            (void)temperatureText(*after.temperature, unit);
        }
        for (const auto& entry : after.hourly) {
            // An hour outside 0..23 must never get through the reader.
            FUZZ_CHECK(entry.hour >= 0 && entry.hour <= 23, std::to_string(entry.hour));
            FUZZ_CHECK(showable(entry.temperature), std::to_string(entry.temperature));
            (void)temperatureText(entry.temperature, unit);
        }
    }
    (void)after.currentCity();

    // Read again unchanged: the same answer.
    const WeatherData again = currentWeather();
    // A third read with no write in between must match the second.
    FUZZ_CHECK(sameData(after, again), "an unchanged file reads the same");
    return 0;
}
