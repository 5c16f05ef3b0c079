#pragma once

// The device's locale and time zone: what a new date formatter or calendar
// uses unless told otherwise. They come from the environment when the
// process starts (TAVRIN_LOCALE, default "en_US"; TAVRIN_TIMEZONE, default
// "UTC") and can be set by the process that plays the device. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

void setDeviceLocale(std::string identifier);
std::string deviceLocale();
// Answers false, changing nothing, for a zone that ICU does not know.
bool setDeviceTimeZone(std::string identifier);
std::string deviceTimeZone();
// Changes whenever the locale or the time zone changes.
uint64_t deviceLocaleGeneration();

// A local date and time in the device's time zone, "2024-03-05T09:05:00.250"
// (seconds and their fraction optional; a space may stand for the "T"; a
// date alone means its midnight). nullopt for text that is not one.
std::optional<double> parseLocalDateTime(std::string_view);

}
