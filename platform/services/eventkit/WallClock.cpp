/*
 * Converts between civil dates, wall-clock readings and instants in seconds since 1970 UTC, using
 * proleptic Gregorian day counts and ICU time zones. daysFromCivil and civilFromDays are inverses
 * of each other. instantInZone and wallTimeInZone apply a zone's offset through a per-thread cache
 * of ICU zones. When a zone is unknown or ICU fails, the wall time is read as UTC instead.
 */
#include "WallClock.h"

#include <cmath>
#include <map>
#include <memory>

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace eventkit {

int64_t daysFromCivil(int year, int month, int day)
{
    // Years are counted from March so that a leap day falls at a year's end, and eras group
    // 400-year cycles of 146097 days, with the division floored for negative years; 1970-01-01
    // gives y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

WallTime civilFromDays(int64_t days)
{
    // Shifts the count so that day 0 is 0000-03-01, undoing the last step of daysFromCivil.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    WallTime result;
    result.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    result.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    result.year = static_cast<int>(yoe + era * 400 + (result.month <= 2 ? 1 : 0));
    return result;
}

double wallTimeAsUtc(const WallTime& time)
{
    return static_cast<double>(daysFromCivil(time.year, time.month, time.day)) * 86400.0
        + time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

WallTime utcWallTime(double instant)
{
    // Flooring keeps a negative instant on the day before: -1 gives day -1 and 86399 seconds, so
    // 1969-12-31 23:59:59.
    double days = std::floor(instant / 86400.0);
    WallTime result = civilFromDays(static_cast<int64_t>(days));
    auto seconds = static_cast<int64_t>(std::floor(instant - days * 86400.0));
    result.hour = static_cast<int>(seconds / 3600);
    result.minute = static_cast<int>(seconds / 60 % 60);
    result.second = static_cast<int>(seconds % 60);
    return result;
}

namespace {

// Zones are asked for at every occurrence of every event; building one is
// far dearer than reading its offsets, and so is finding its kind again.
struct KnownZone {
    std::unique_ptr<icu::TimeZone> owned;
    const icu::BasicTimeZone* basic = nullptr;
};

const icu::BasicTimeZone* zone(const std::string& identifier)
{
    // Each thread keeps its own cache, so no lock is taken, and identifiers that do not resolve
    // stay cached as null.
    thread_local std::map<std::string, KnownZone, std::less<>> zones;
    auto found = zones.find(identifier);
    if (found == zones.end()) {
        KnownZone known;
        known.owned.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
        // ICU answers an unrecognised identifier with its unknown zone rather than null, so that
        // zone is dropped here and callers fall back to UTC.
        if (known.owned && *known.owned == icu::TimeZone::getUnknown())
            known.owned.reset();
        known.basic = dynamic_cast<const icu::BasicTimeZone*>(known.owned.get());
        found = zones.emplace(identifier, std::move(known)).first;
    }
    return found->second.basic;
}

}

bool isStandardZone(const std::string& identifier)
{
    return !identifier.empty() && zone(identifier);
}

double instantInZone(const WallTime& time, const std::string& identifier)
{
    double wall = wallTimeAsUtc(time);
    const icu::BasicTimeZone* basic = zone(identifier);
    if (!basic)
        return wall;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // A wall time that a change of offset repeats or skips is read with the offset in effect
    // before the change.
    basic->getOffsetFromLocal(wall * 1000.0, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
    if (U_FAILURE(status))
        return wall;
    // ICU gives offsets in milliseconds.
    return wall - (raw + dst) / 1000.0;
}

WallTime wallTimeInZone(double instant, const std::string& identifier)
{
    const icu::BasicTimeZone* basic = zone(identifier);
    if (!basic)
        return utcWallTime(instant);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    basic->getOffset(instant * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status))
        return utcWallTime(instant);
    return utcWallTime(instant + (raw + dst) / 1000.0);
}

}
