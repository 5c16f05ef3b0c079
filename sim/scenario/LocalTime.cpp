/*
 * Converts between the scenario's local date-time text and seconds since 1970 in the device's time
 * zone, through ICU's Gregorian calendar. parseLocalDateTime checks both the text and the calendar
 * fields itself. secondsSince1970 and formatLocalDateTime both resolve the zone through zoneNamed
 * and fall back to GMT for a name ICU does not know, so an unknown zone yields UTC times rather
 * than an error.
 */
#include "sim/scenario/LocalTime.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

namespace sim {

namespace {

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    // ICU hands back its unknown zone rather than null for an unrecognized identifier, so that
    // case is compared for as well.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    return zone;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}

bool parseLocalDateTime(const std::string& text, LocalDateTime& result)
{
    // Seconds are optional, and so is a fraction of one to nine digits; text over 32 characters is
    // refused before matching.
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}(?:\.\d{1,9})?))?)");
    std::smatch match;
    if (text.size() > 32 || !std::regex_match(text, match, pattern))
        return false;
    LocalDateTime value;
    value.year = std::stoi(match[1]);
    value.month = std::stoi(match[2]);
    value.day = std::stoi(match[3]);
    value.hour = std::stoi(match[4]);
    value.minute = std::stoi(match[5]);
    value.second = match[6].matched ? std::stod(match[6]) : 0;
    // These are range checks the pattern cannot make: "2023-02-29T10:00" fails because 2023 has 28
    // days in February, and a second of 60 is refused.
    if (value.year < 1971 || value.year > 9999 || value.month < 1 || value.month > 12 || value.day < 1
        || value.day > daysInMonth(value.year, value.month) || value.hour > 23 || value.minute > 59 || value.second >= 60)
        return false;
    result = value;
    return true;
}

bool isKnownTimeZone(const std::string& identifier)
{
    return !identifier.empty() && zoneNamed(identifier) != nullptr;
}

double secondsSince1970(const LocalDateTime& local, const std::string& timeZone)
{
    auto zone = zoneNamed(timeZone);
    if (!zone)
        zone.reset(icu::TimeZone::getGMT()->clone());
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone, hence release rather than get.
    icu::GregorianCalendar calendar(zone.release(), status);
    if (U_FAILURE(status))
        return 0;
    // Clears every field so none is left over from the calendar's current time.
    calendar.clear();
    double whole = std::floor(local.second);
    // ICU months count from 0, so March (3) is passed as 2. Only whole seconds go in, and the
    // fraction is added back afterwards, so 09:05:07.25 gives the instant of 09:05:07 plus 0.25.
    calendar.set(local.year, local.month - 1, local.day, local.hour, local.minute, static_cast<int>(whole));
    UDate millis = calendar.getTime(status);
    if (U_FAILURE(status))
        return 0;
    return millis / 1000.0 + (local.second - whole);
}

std::string formatLocalDateTime(double seconds, const std::string& timeZone)
{
    auto zone = zoneNamed(timeZone);
    if (!zone)
        zone.reset(icu::TimeZone::getGMT()->clone());
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(zone.release(), status);
    // Rounded to the millisecond first, so 0.9999999 reads as the next second.
    double millis = std::floor(seconds * 1000.0 + 0.5);
    calendar.setTime(millis, status);
    if (U_FAILURE(status))
        return {};
    auto field = [&](UCalendarDateFields f) { return calendar.get(f, status); };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", field(UCAL_YEAR), field(UCAL_MONTH) + 1,
        field(UCAL_DATE), field(UCAL_HOUR_OF_DAY), field(UCAL_MINUTE), field(UCAL_SECOND));
    std::string text = buffer;
    // The same form `device now=` takes: a fraction only when there is one.
    if (int millisecond = field(UCAL_MILLISECOND)) {
        std::snprintf(buffer, sizeof buffer, ".%03d", millisecond);
        std::string fraction = buffer;
        // Trailing zeros are dropped, so 250 ms gives ".25" and 100 ms gives ".1".
        while (fraction.back() == '0')
            fraction.pop_back();
        text += fraction;
    }
    return text;
}

}
