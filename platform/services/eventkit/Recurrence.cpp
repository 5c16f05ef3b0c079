#include "Recurrence.h"

#include "RuleScan.h"

#include <algorithm>
#include <cmath>

namespace eventkit {

namespace {

// Bounds on one expansion of a series: steps of libical's search (see
// RuleScan.h; libical takes a few microseconds for each), and occurrences kept
// of each rule.
constexpr int64_t maximumSteps = 4000;
constexpr size_t maximumOccurrences = 50000;
// How far before the span (less the longest occurrence) a rule's iterator is
// started, so that it never starts late.
constexpr double startMargin = 60.0;
// The years a calendar can write (1 to 9999), as instants: spans reaching
// beyond are walked only within them.
constexpr double firstInstant = -62135596800.0;
constexpr double lastInstant = 253402300800.0;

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

// Answers the instant up to which the rule was expanded completely: `to`,
// or less when a bound cut the expansion short.
double expandRule(const CalendarFile& file, const EventSeries& series, const std::string& ruleText, double from, double to, double longest,
    const std::string& deviceZone, ScanBudget& budget, std::vector<Candidate>& out)
{
    const TimeValue& start = series.master.start;
    auto wallAt = [&](double instant) {
        instant = std::isnan(instant) ? firstInstant : std::clamp(instant, firstInstant, lastInstant);
        return wallSeconds(file.wallTime(instant, start.zone, deviceZone));
    };
    size_t kept = 0;
    double reached = from;
    int64_t complete = scanRule(ruleText, start, wallAt(from - longest - startMargin), wallAt(to), budget, [&](const WallTime& wall) {
        TimeValue value = start;
        value.wall = wall;
        double instant = file.instant(value, deviceZone);
        reached = std::max(reached, std::min(instant, to));
        if (instant >= to || instant + longest < from)
            return true;
        out.push_back({ value, instant });
        return ++kept < maximumOccurrences;
    });
    if (complete >= wallAt(to))
        return to;
    return reached;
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
    ScanBudget budget(maximumSteps);
    for (const auto& rule : series.rules)
        complete = std::min(complete, expandRule(file, series, rule, searchFrom, searchTo, longest, deviceZone, budget, candidates));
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
