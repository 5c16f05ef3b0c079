#include "RuleScan.h"

#include "IcalHandles.h"

#include <libical/ical.h>

#include <algorithm>
#include <strings.h>

namespace eventkit {

namespace {

constexpr int64_t day = 86400;

int64_t floorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Seconds of one step of libical's search for the rule.
int64_t stepSeconds(icalrecurrencetype_frequency frequency)
{
    switch (frequency) {
    case ICAL_SECONDLY_RECURRENCE:
        return 1;
    case ICAL_MINUTELY_RECURRENCE:
        return 60;
    case ICAL_HOURLY_RECURRENCE:
        return 3600;
    default:
        return day;
    }
}

bool listed(const short* values, int size, auto&& matches)
{
    if (values[0] == ICAL_RECURRENCE_ARRAY_MAX)
        return true;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (matches(values[i]))
            return true;
    }
    return false;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Whether a day (since 1970, in the rule's wall-clock time) can hold an
// occurrence of a rule finer than a day: its month, day of the month, day of
// the year and weekday pass the rule's lists, which for these frequencies
// only ever narrow.
bool dayCanHold(const icalrecurrencetype& rule, int64_t days)
{
    WallTime date = civilFromDays(days);
    if (!listed(rule.by_month, ICAL_BY_MONTH_SIZE, [&](short month) { return icalrecurrencetype_month_month(month) == date.month; }))
        return false;
    int monthLength = daysInMonth(date.year, date.month);
    if (!listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE,
            [&](short value) { return value == date.day || (value < 0 && monthLength + 1 + value == date.day); }))
        return false;
    int yearDay = static_cast<int>(days - daysFromCivil(date.year, 1, 1)) + 1;
    int yearLength = isLeapYear(date.year) ? 366 : 365;
    if (!listed(rule.by_year_day, ICAL_BY_YEARDAY_SIZE,
            [&](short value) { return value == yearDay || (value < 0 && yearLength + 1 + value == yearDay); }))
        return false;
    // 1970-01-01 was a Thursday; libical counts Sunday as 1.
    int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
    return listed(rule.by_day, ICAL_BY_DAY_SIZE, [&](short value) { return static_cast<int>(icalrecurrencetype_day_day_of_week(value)) == weekday; });
}

icaltimetype icalTime(const WallTime& wall, bool isDate)
{
    icaltimetype time = icaltime_null_time();
    time.year = wall.year;
    time.month = wall.month;
    time.day = wall.day;
    time.is_date = isDate;
    if (!isDate) {
        time.hour = wall.hour;
        time.minute = wall.minute;
        time.second = wall.second;
    }
    return time;
}

}

WallTime wallOf(const icaltimetype& time)
{
    WallTime wall;
    wall.year = time.year;
    wall.month = time.month;
    wall.day = time.day;
    if (!time.is_date) {
        wall.hour = time.hour;
        wall.minute = time.minute;
        wall.second = time.second;
    }
    return wall;
}

int64_t wallSeconds(const WallTime& wall)
{
    return daysFromCivil(wall.year, wall.month, wall.day) * day + wall.hour * 3600 + wall.minute * 60 + wall.second;
}

WallTime wallFromSeconds(int64_t seconds)
{
    int64_t days = floorDivide(seconds, day);
    int64_t rest = seconds - days * day;
    WallTime wall = civilFromDays(days);
    wall.hour = static_cast<int>(rest / 3600);
    wall.minute = static_cast<int>(rest / 60 % 60);
    wall.second = static_cast<int>(rest % 60);
    return wall;
}

int64_t scanRule(const std::string& ruleText, const TimeValue& start, int64_t from, int64_t to, ScanBudget& budget,
    const std::function<bool(const WallTime&)>& found)
{
    icalrecurrencetype rule = icalrecurrencetype_from_string(ruleText.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return to;
    // Rules counted in another calendar's months and days are left to
    // libical whole; only their steps are bounded.
    bool gregorian = !rule.rscale || !*rule.rscale || strcasecmp(rule.rscale, "GREGORIAN") == 0;
    int64_t step = stepSeconds(rule.freq);
    bool finerThanDay = step < day;

    // A rule with a count is walked from its start and counted here, piece
    // after piece; libical counts only what it yields, as here.
    int64_t left = rule.count;
    bool counted = left > 0;
    rule.count = 0;
    int64_t startSeconds = wallSeconds(start.wall);
    int64_t end = to;
    if (!icaltime_is_null_time(rule.until))
        end = std::min(end, wallSeconds(wallOf(rule.until)) + (rule.until.is_date && start.isDate ? day : 1));
    int64_t position = counted ? startSeconds : std::max(from, startSeconds);

    while (position < end) {
        if (budget.exhausted())
            return position;
        int64_t pieceEnd = end;
        if (finerThanDay && gregorian) {
            int64_t days = floorDivide(position, day);
            if (!dayCanHold(rule, days)) {
                budget.spend(1);
                position = (days + 1) * day;
                continue;
            }
            pieceEnd = (days + 1) * day;
            while (pieceEnd < end && (pieceEnd - position) / step < budget.left() && dayCanHold(rule, pieceEnd / day))
                pieceEnd += day;
        }
        pieceEnd = std::min({ pieceEnd, end, position + budget.left() * step });

        icalrecurrencetype piece = rule;
        if (icaltime_is_null_time(rule.until) || pieceEnd <= wallSeconds(wallOf(rule.until)))
            piece.until = icalTime(wallFromSeconds(pieceEnd), false);
        // A rule finer than a day steps from its start by its interval, and
        // libical's set_start does not keep to those steps (it keeps the
        // start's hour on a new day): its iterator starts instead at the
        // step a whole one before the piece, which a rule finer than a day
        // cannot tell from its own start.
        int64_t origin = startSeconds;
        bool shifted = finerThanDay && !start.isDate;
        if (shifted && position > startSeconds) {
            int64_t period = step * std::max<int64_t>(1, rule.interval);
            int64_t steps = (position - startSeconds) / period - 1;
            if (steps > 0)
                origin += steps * period;
        }
        IcalRecurIterator iterator(icalrecur_iterator_new(piece, icalTime(wallFromSeconds(origin), start.isDate)));
        if (!iterator)
            return to;
        if (!shifted && position > startSeconds)
            icalrecur_iterator_set_start(iterator.get(), icalTime(wallFromSeconds(position), start.isDate));
        bool stopped = false;
        while (true) {
            icaltimetype next = icalrecur_iterator_next(iterator.get());
            if (icaltime_is_null_time(next))
                break;
            WallTime wall = wallOf(next);
            int64_t seconds = wallSeconds(wall);
            if (seconds >= pieceEnd)
                break;
            // A start moved back to the beginning of its day yields again
            // what the previous piece had.
            if (seconds < position)
                continue;
            if (counted && left-- <= 0) {
                stopped = true;
                break;
            }
            if (seconds >= from && !found(wall))
                return seconds;
        }
        budget.spend(std::max<int64_t>(1, (pieceEnd - position + step - 1) / step));
        if (stopped)
            return to;
        position = pieceEnd;
    }
    return to;
}

}
