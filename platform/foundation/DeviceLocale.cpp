/*
 * Holds the device's locale and time zone, read once from the environment and changed at runtime,
 * together with a generation counter that rises on each change. parseLocalDateTime() parses a
 * fixed ISO-like layout by hand, validates the fields, and converts them through an ICU Gregorian
 * calendar in the current zone and locale. The icu_support helpers build ICU zones, locales and
 * calendars from identifier strings.
 */
#include "DeviceLocale.h"

#include "IcuSupport.h"
#include "NSRunLoop.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

struct DeviceLocaleState {
    std::mutex mutex;
    std::string locale { "en_US" };
    std::string timeZone { "UTC" };
    // Incremented after the lock is released; callers compare it with a value they kept to learn
    // that either setting changed.
    std::atomic<uint64_t> generation { 1 };
};

DeviceLocaleState& state()
{
    static DeviceLocaleState* const s_state = [] {
        auto* state = new DeviceLocaleState;
        if (const char* env = getenv("TAVRIN_LOCALE"); env && *env)
            state->locale = env;
        // An unknown zone in the environment is ignored, leaving "UTC".
        if (const char* env = getenv("TAVRIN_TIMEZONE"); env && *env && icu_support::isKnownTimeZone(env))
            state->timeZone = env;
        return state;
    }();
    return *s_state;
}

// Reads exactly `digits` decimal digits and advances `i` only on success; "2024-" with 4 digits
// gives 2024 and i = 4.
bool parseNumber(std::string_view text, size_t& i, size_t digits, int& out)
{
    if (i + digits > text.size())
        return false;
    int value = 0;
    for (size_t k = 0; k < digits; ++k) {
        char c = text[i + k];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    i += digits;
    out = value;
    return true;
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Example: 2000 is a leap year, 1900 is not, so February 1900 has 28 days.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}

void setDeviceLocale(std::string identifier)
{
    if (identifier.empty())
        return;
    {
        std::lock_guard lock(state().mutex);
        state().locale = std::move(identifier);
    }
    ++state().generation;
}

std::string deviceLocale()
{
    std::lock_guard lock(state().mutex);
    return state().locale;
}

bool setDeviceTimeZone(std::string identifier)
{
    if (!icu_support::isKnownTimeZone(identifier))
        return false;
    {
        std::lock_guard lock(state().mutex);
        state().timeZone = std::move(identifier);
    }
    ++state().generation;
    // Local midnight moves with the zone, so the run loop's day-change timer is set again.
    NSRunLoop::mainRunLoop()->rescheduleDayChange();
    return true;
}

std::string deviceTimeZone()
{
    std::lock_guard lock(state().mutex);
    return state().timeZone;
}

uint64_t deviceLocaleGeneration()
{
    return state().generation.load();
}

std::optional<double> parseLocalDateTime(std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    size_t i = 0;
    if (!parseNumber(text, i, 4, year) || i >= text.size() || text[i++] != '-' || !parseNumber(text, i, 2, month)
        || i >= text.size() || text[i++] != '-' || !parseNumber(text, i, 2, day))
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'T' && text[i] != ' ')
            return std::nullopt;
        ++i;
        if (!parseNumber(text, i, 2, hour) || i >= text.size() || text[i++] != ':' || !parseNumber(text, i, 2, minute))
            return std::nullopt;
        if (i < text.size()) {
            if (text[i++] != ':' || !parseNumber(text, i, 2, second))
                return std::nullopt;
            if (i < text.size()) {
                // A dot must be followed by at least one digit; ".250" adds 0.2 + 0.05 + 0 = 0.25.
                if (text[i++] != '.' || i == text.size())
                    return std::nullopt;
                double scale = 0.1;
                for (; i < text.size(); ++i, scale /= 10) {
                    if (text[i] < '0' || text[i] > '9')
                        return std::nullopt;
                    fraction += (text[i] - '0') * scale;
                }
            }
        }
    }
    // The month is checked before daysInMonth indexes its table with it; the fields hold only
    // digits, so none is negative.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    auto calendar = icu_support::gregorianCalendar(deviceTimeZone(), deviceLocale());
    if (!calendar)
        return std::nullopt;
    // Clearing drops the current time's fields, so milliseconds are zero and only the fraction
    // adds sub-second time.
    calendar->clear();
    // ICU months count from 0.
    calendar->set(year, month - 1, day, hour, minute, second);
    UErrorCode status = U_ZERO_ERROR;
    UDate date = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icu_support::fromUDate(date) + fraction;
}

namespace icu_support {

std::unique_ptr<icu::TimeZone> timeZone(const std::string& identifier)
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

bool isKnownTimeZone(const std::string& identifier)
{
    if (identifier.empty())
        return false;
    auto zone = timeZone(identifier);
    icu::UnicodeString id;
    // ICU answers an unknown identifier with its "Etc/Unknown" zone instead of null, so the id is
    // compared.
    zone->getID(id);
    return id != icu::UnicodeString(u"Etc/Unknown");
}

icu::Locale locale(const std::string& identifier)
{
    return icu::Locale::createFromName(identifier.c_str());
}

std::unique_ptr<icu::GregorianCalendar> gregorianCalendar(const std::string& zone, const std::string& localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the released zone and frees it.
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone(zone).release(), locale(localeIdentifier), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

}

}
