#pragma once

// Wall-clock times and the instants they name.
//
// A calendar file writes times as they read on a clock somewhere: in a
// standard zone, in UTC, or "floating" (whatever zone the reader is in).
// These helpers turn such a reading into seconds since 1970 and back, through
// ICU's zone rules. Main thread or not: each call builds what it needs, apart
// from a per-thread cache of zones.

#include <cstdint>
#include <string>

namespace eventkit {

struct WallTime {
    int year { 1970 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int year, int month, int day);
WallTime civilFromDays(int64_t days);

// The reading as if it were UTC.
double wallTimeAsUtc(const WallTime&);
WallTime utcWallTime(double instant);

// Whether ICU knows a zone of that identifier.
bool isStandardZone(const std::string& identifier);
// The instant at which a clock in the zone shows the reading. A reading that
// the zone skips (the hour lost when clocks go forward) is read with the
// offset before the change, so it lands after the gap; a reading the zone
// shows twice means the first time.
double instantInZone(const WallTime&, const std::string& zone);
// What a clock in the zone shows at the instant.
WallTime wallTimeInZone(double instant, const std::string& zone);

}
