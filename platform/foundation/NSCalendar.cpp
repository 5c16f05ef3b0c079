/*
 * Answers Gregorian calendar questions through ICU in the calendar's own time zone and locale.
 * Each method builds a fresh lenient ICU calendar from those two strings and sets it to the date,
 * converting seconds to milliseconds. It then reads, sets or adds fields and converts the result
 * back. A table maps each unit flag to its ICU field and DateComponents member, so components
 * reads only what was asked for. On an ICU failure, the arithmetic returns the date it was given
 * and dateFromComponents returns 0.
 */
#include "NSCalendar.h"

#include "Clock.h"
#include "IcuSupport.h"

using platform::icu_support::fromUDate;
using platform::icu_support::toUDate;

RT_DEFINE_CLASS(NSCalendar, NSObject) { }

namespace {

// One row per unit: the flag, the ICU field, the member it fills, and what to add to ICU's value.
struct Field {
    unsigned unit;
    UCalendarDateFields field;
    int NSCalendar::DateComponents::*member;
    int offset;
};

// ICU counts months from 0, so March reads as 2 and is stored as 3; dateFromComponents subtracts
// the 1 again.
const Field s_fields[] = {
    { NSCalendar::UnitEra, UCAL_ERA, &NSCalendar::DateComponents::era, 0 },
    { NSCalendar::UnitYear, UCAL_YEAR, &NSCalendar::DateComponents::year, 0 },
    { NSCalendar::UnitMonth, UCAL_MONTH, &NSCalendar::DateComponents::month, 1 },
    { NSCalendar::UnitDay, UCAL_DATE, &NSCalendar::DateComponents::day, 0 },
    { NSCalendar::UnitHour, UCAL_HOUR_OF_DAY, &NSCalendar::DateComponents::hour, 0 },
    { NSCalendar::UnitMinute, UCAL_MINUTE, &NSCalendar::DateComponents::minute, 0 },
    { NSCalendar::UnitSecond, UCAL_SECOND, &NSCalendar::DateComponents::second, 0 },
    { NSCalendar::UnitWeekday, UCAL_DAY_OF_WEEK, &NSCalendar::DateComponents::weekday, 0 },
};

// Shared by the day and month additions; a missing calendar or any ICU failure leaves the date
// unchanged.
double addInCalendar(const std::string& zone, const std::string& locale, double date, UCalendarDateFields field, int amount)
{
    auto calendar = platform::icu_support::gregorianCalendar(zone, locale);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    calendar->add(field, amount, status);
    UDate result = calendar->getTime(status);
    return U_FAILURE(status) ? date : fromUDate(result);
}

}

rt::Ref<NSCalendar> NSCalendar::gregorianCalendar()
{
    auto calendar = rt::make<NSCalendar>();
    // The device's zone and locale are copied at creation; later changes on the device do not
    // reach this calendar.
    calendar->m_timeZone = platform::deviceTimeZone();
    calendar->m_locale = platform::deviceLocale();
    return calendar;
}

rt::Ref<NSCalendar> NSCalendar::currentCalendar()
{
    // A new object on each call, so it reflects the device settings of that moment.
    return gregorianCalendar();
}

void NSCalendar::setTimeZone(std::string identifier)
{
    // An unknown identifier is ignored, and the previous zone is kept.
    if (platform::icu_support::isKnownTimeZone(identifier))
        m_timeZone = std::move(identifier);
}

NSCalendar::DateComponents NSCalendar::components(unsigned unitFlags, double date) const
{
    DateComponents result;
    auto calendar = platform::icu_support::gregorianCalendar(m_timeZone, m_locale);
    if (!calendar)
        return result;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    for (const auto& field : s_fields) {
        if (!(unitFlags & field.unit))
            continue;
        // ICU calls do nothing once the shared status holds a failure, so a failure skips this
        // field and every later one, leaving them undefined.
        int value = calendar->get(field.field, status);
        if (U_SUCCESS(status))
            result.*field.member = value + field.offset;
    }
    return result;
}

double NSCalendar::dateFromComponents(const DateComponents& components) const
{
    auto calendar = platform::icu_support::gregorianCalendar(m_timeZone, m_locale);
    if (!calendar)
        return 0;
    auto valueOr = [](int value, int fallback) { return value == undefined ? fallback : value; };
    // clear resets every field, so nothing from the current time leaks into the result. Era is set
    // only when given; otherwise ICU's default applies.
    calendar->clear();
    if (components.era != undefined)
        calendar->set(UCAL_ERA, components.era);
    // The calendar is lenient, so out-of-range values roll over: month 13 of year 5 is set as
    // field 12 and becomes January of year 6.
    calendar->set(UCAL_YEAR, valueOr(components.year, 1));
    calendar->set(UCAL_MONTH, valueOr(components.month, 1) - 1);
    calendar->set(UCAL_DATE, valueOr(components.day, 1));
    calendar->set(UCAL_HOUR_OF_DAY, valueOr(components.hour, 0));
    calendar->set(UCAL_MINUTE, valueOr(components.minute, 0));
    calendar->set(UCAL_SECOND, valueOr(components.second, 0));
    UErrorCode status = U_ZERO_ERROR;
    UDate date = calendar->getTime(status);
    return U_FAILURE(status) ? 0 : fromUDate(date);
}

double NSCalendar::dateByAddingDays(int days, double date) const
{
    return addInCalendar(m_timeZone, m_locale, date, UCAL_DATE, days);
}

double NSCalendar::dateByAddingMonths(int months, double date) const
{
    return addInCalendar(m_timeZone, m_locale, date, UCAL_MONTH, months);
}

double NSCalendar::dateByAddingComponents(const DateComponents& components, double date) const
{
    auto calendar = platform::icu_support::gregorianCalendar(m_timeZone, m_locale);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    // Larger units first, so that a month added to the 31st clamps before days are added.
    const std::pair<int, UCalendarDateFields> steps[] = {
        { components.year, UCAL_YEAR },
        { components.month, UCAL_MONTH },
        { components.day, UCAL_DATE },
        { components.hour, UCAL_HOUR_OF_DAY },
        { components.minute, UCAL_MINUTE },
        { components.second, UCAL_SECOND },
    };
    for (auto [amount, field] : steps) {
        // Zero and undefined amounts are skipped; weekday and era are never added.
        if (amount != undefined && amount != 0)
            calendar->add(field, amount, status);
    }
    UDate result = calendar->getTime(status);
    return U_FAILURE(status) ? date : fromUDate(result);
}

double NSCalendar::startOfDayForDate(double date) const
{
    auto calendar = platform::icu_support::gregorianCalendar(m_timeZone, m_locale);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    // Zeroing the time fields in the calendar's zone gives local midnight of that day, not UTC
    // midnight.
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UDate result = calendar->getTime(status);
    return U_FAILURE(status) ? date : fromUDate(result);
}

bool NSCalendar::isDate(double date, double sameDayAsDate) const
{
    // Era is compared too, so the same year number before and after Christ gives different days.
    unsigned units = UnitEra | UnitYear | UnitMonth | UnitDay;
    DateComponents a = components(units, date);
    DateComponents b = components(units, sameDayAsDate);
    return a.era == b.era && a.year == b.year && a.month == b.month && a.day == b.day;
}

bool NSCalendar::isDateInToday(double date) const
{
    return isDate(date, platform::now());
}

namespace platform {

double nextLocalMidnight(double after)
{
    auto calendar = NSCalendar::currentCalendar();
    double start = calendar->startOfDayForDate(after);
    // Adding a calendar day rather than 86400 seconds keeps the result on midnight across a
    // daylight-saving change.
    double next = calendar->dateByAddingDays(1, start);
    // Guards against a zone rule under which the day would not move on.
    return next > after ? next : after + 86400;
}

}
