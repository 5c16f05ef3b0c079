#pragma once

// The occurrences of an event series within a span of time.
//
// A series is its first occurrence (DTSTART), the dates its rules (RRULE)
// and extra dates (RDATE) add, less its excluded dates (EXDATE); an
// occurrence that an override (RECURRENCE-ID) names takes the override's
// times and title. Rules are expanded in the wall-clock time of the start's
// zone, so a weekly meeting at nine stays at nine across a change of offset.
// Rules without end are expanded only as far as the span needs, and every
// expansion is bounded, so no rule can hold the caller for long.

#include "CalendarFile.h"

#include <string>
#include <vector>

namespace eventkit {

struct Occurrence {
    double start { 0 };
    double end { 0 };
    bool allDay { false };
    // The component that gives the occurrence its title: the series' master,
    // or one of its overrides.
    const EventComponent* component { nullptr };
};

// Appends every occurrence of the series that overlaps [from, to). Answers
// the instant up to which the series was expanded completely: `to`, or less
// when one of the bounds on an expansion cut it short.
double expandSeries(const CalendarFile&, const EventSeries&, double from, double to, const std::string& deviceZone, std::vector<Occurrence>& out);

// Whether an occurrence lies in [from, to): it overlaps the span, and an
// occurrence without length counts when it starts inside it.
inline bool overlaps(double start, double end, double from, double to)
{
    if (end <= start)
        return start >= from && start < to;
    return start < to && end > from;
}

}
