#pragma once

// Local date-times of the simulated device: "2024-03-05T09:05:00", seconds
// optional, a fraction of a second allowed. Conversions use the device's time
// zone through ICU, so a scenario and the device agree on every instant.

#include <string>

namespace sim {

struct LocalDateTime {
    int year { 0 }, month { 0 }, day { 0 }, hour { 0 }, minute { 0 };
    double second { 0 };
};

bool parseLocalDateTime(const std::string& text, LocalDateTime& result);
bool isKnownTimeZone(const std::string& identifier);

// Seconds since 1970 of a local date-time in a time zone. A time that the
// zone skips (a daylight-saving gap) is read forward, as the device's clock would.
double secondsSince1970(const LocalDateTime&, const std::string& timeZone);

// "2024-03-05T09:05:00", or "2024-03-05T09:05:00.25" when the instant falls
// between seconds: the local date-time of an instant, to the millisecond.
std::string formatLocalDateTime(double secondsSince1970, const std::string& timeZone);

}
