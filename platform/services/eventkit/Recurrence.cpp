#include "Recurrence.h"

#include <libical/ical.h>

#include <algorithm>
#include <cmath>

namespace eventkit {

namespace {

// Bounds on one expansion: steps of a rule's iterator (libical takes some
// tens of microseconds for each), and occurrences kept.
constexpr int maximumSteps = 20000;
constexpr size_t maximumOccurrences = 50000;
// How far before the span (less the longest occurrence) a rule's iterator is
// started, so that it never starts late.
constexpr double startMargin = 60.0;

// The length of an occurrence of the component: DTEND, else DURATION, else a
// day for an all-day event and nothing for a timed one.
double occurrenceEnd(const CalendarFile& file, const EventComponent& event, const TimeValue& start, double startInstant, const std::string& deviceZone)
{
    if (event.end && event.end->isDate == event.start.isDate) {
        if (start.isDate) {
            int64_t days = daysFromCivil(event.end->wall.year, event.end->wall.month, event.end->wall.day)
                - daysFromCivil(event.start.wall.year, event.start.wall.month, event.start.wall.day);
            return file.instantAfter(start, { static_cast<int>(std::max<int64_t>(days, 0)), 0 }, deviceZone);
        }
        double length = file.instant(*event.end, deviceZone) - file.instant(event.start, deviceZone);
        return startInstant + std::max(length, 0.0);
    }
    if (event.duration)
        return file.instantAfter(start, *event.duration, deviceZone);
    if (start.isDate)
        return file.instantAfter(start, { 1, 0 }, deviceZone);
    return startInstant;
}

bool sameDate(const WallTime& a, const WallTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

struct Candidate {
    TimeValue start;
    double instant;
};

icaltimetype icalTime(const TimeValue& value)
{
    icaltimetype time = icaltime_null_time();
    time.year = value.wall.year;
    time.month = value.wall.month;
    time.day = value.wall.day;
    time.is_date = value.isDate;
    if (!value.isDate) {
        time.hour = value.wall.hour;
        time.minute = value.wall.minute;
        time.second = value.wall.second;
    }
    return time;
}

// Answers the instant up to which the rule was expanded completely: `to`,
// or less when a bound cut the expansion short.
double expandRule(const CalendarFile& file, const EventSeries& series, const std::string& ruleText, double from, double to, double longest,
    const std::string& deviceZone, std::vector<Candidate>& out)
{
    icalrecurrencetype rule = icalrecurrencetype_from_string(ruleText.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return to;
    const TimeValue& start = series.master.start;
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, icalTime(start));
    if (!iterator)
        return to;
    // A rule without a count can start near the span instead of at DTSTART.
    double masterInstant = file.instant(start, deviceZone);
    double skipTo = from - longest - startMargin;
    // libical keeps the rule's interval counted from DTSTART.
    if (rule.count == 0 && masterInstant < skipTo) {
        TimeValue jump = start;
        jump.wall = file.wallTime(skipTo, start.zone, deviceZone);
        icalrecur_iterator_set_start(iterator, icalTime(jump));
    }
    double complete = from;
    size_t kept = 0;
    for (int step = 0;; ++step) {
        if (step == maximumSteps || kept == maximumOccurrences) {
            icalrecur_iterator_free(iterator);
            return complete;
        }
        icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        TimeValue value = start;
        value.wall.year = next.year;
        value.wall.month = next.month;
        value.wall.day = next.day;
        if (!start.isDate) {
            value.wall.hour = next.hour;
            value.wall.minute = next.minute;
            value.wall.second = next.second;
        }
        double instant = file.instant(value, deviceZone);
        if (instant >= to)
            break;
        complete = std::max(complete, instant);
        if (instant + longest < from)
            continue;
        out.push_back({ value, instant });
        ++kept;
    }
    icalrecur_iterator_free(iterator);
    return to;
}

}

double expandSeries(const CalendarFile& file, const EventSeries& series, double from, double to, const std::string& deviceZone, std::vector<Occurrence>& out)
{
    const EventComponent& master = series.master;
    double masterStart = file.instant(master.start, deviceZone);
    double masterEnd = occurrenceEnd(file, master, master.start, masterStart, deviceZone);
    bool recurring = !series.rules.empty() || !series.rdates.empty();

    auto emit = [&](const EventComponent& component, const TimeValue& startValue, double start, double end) {
        if (overlaps(start, end, from, to))
            out.push_back({ start, end, startValue.isDate, &component });
    };

    if (!recurring && series.overrides.empty()) {
        emit(master, master.start, masterStart, masterEnd);
        return to;
    }

    // Overrides may move an occurrence from far outside the span into it:
    // the span is widened by the furthest such move.
    double longest = std::max(masterEnd - masterStart, 0.0);
    double widen = 0;
    for (const auto& override : series.overrides) {
        double original = file.instant(*override.recurrenceID, deviceZone);
        double moved = file.instant(override.start, deviceZone);
        widen = std::max(widen, std::fabs(moved - original) + std::max(occurrenceEnd(file, override, override.start, moved, deviceZone) - moved, 0.0));
    }
    double searchFrom = from - widen;
    double searchTo = to + widen;

    std::vector<Candidate> candidates;
    if (masterStart < searchTo && masterStart + longest >= searchFrom)
        candidates.push_back({ master.start, masterStart });
    double complete = to;
    for (const auto& rule : series.rules)
        complete = std::min(complete, expandRule(file, series, rule, searchFrom, searchTo, longest, deviceZone, candidates));
    for (const auto& rdate : series.rdates) {
        TimeValue value = rdate;
        double instant = file.instant(value, deviceZone);
        if (instant < searchTo && instant + longest >= searchFrom)
            candidates.push_back({ value, instant });
    }

    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.instant < b.instant; });
    candidates.erase(std::unique(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return std::fabs(a.instant - b.instant) < 0.5; }),
        candidates.end());

    std::vector<double> excluded;
    std::vector<WallTime> excludedDates;
    for (const auto& exdate : series.exdates) {
        if (exdate.isDate && !master.start.isDate)
            excludedDates.push_back(exdate.wall);
        else
            excluded.push_back(file.instant(exdate, deviceZone));
    }

    std::vector<bool> overrideUsed(series.overrides.size(), false);
    for (const auto& candidate : candidates) {
        bool skip = std::any_of(excluded.begin(), excluded.end(), [&](double instant) { return std::fabs(instant - candidate.instant) < 0.5; })
            || std::any_of(excludedDates.begin(), excludedDates.end(), [&](const WallTime& date) { return sameDate(date, candidate.start.wall); });
        if (skip)
            continue;
        const EventComponent* replacement = nullptr;
        for (size_t i = 0; i < series.overrides.size(); ++i) {
            if (!overrideUsed[i] && std::fabs(file.instant(*series.overrides[i].recurrenceID, deviceZone) - candidate.instant) < 0.5) {
                replacement = &series.overrides[i];
                overrideUsed[i] = true;
                break;
            }
        }
        if (replacement) {
            double start = file.instant(replacement->start, deviceZone);
            emit(*replacement, replacement->start, start, occurrenceEnd(file, *replacement, replacement->start, start, deviceZone));
        } else {
            double end = candidate.start.isDate || candidate.instant == masterStart
                ? occurrenceEnd(file, master, candidate.start, candidate.instant, deviceZone)
                : candidate.instant + longest;
            if (master.duration && !candidate.start.isDate)
                end = file.instantAfter(candidate.start, *master.duration, deviceZone);
            emit(master, candidate.start, candidate.instant, end);
        }
    }
    // An override whose original date the series does not produce (or that
    // lies beyond the search) still is an occurrence of its own.
    for (size_t i = 0; i < series.overrides.size(); ++i) {
        if (overrideUsed[i])
            continue;
        const auto& override = series.overrides[i];
        double original = file.instant(*override.recurrenceID, deviceZone);
        if (original >= searchFrom && original < searchTo && recurring)
            continue;
        double start = file.instant(override.start, deviceZone);
        emit(override, override.start, start, occurrenceEnd(file, override, override.start, start, deviceZone));
    }
    return complete;
}

}
