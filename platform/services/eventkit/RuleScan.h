#pragma once

// One recurrence rule walked through libical's iterator with its work bounded.
//
// libical searches for a rule's next occurrence one step of the rule's
// frequency at a time (a second for SECONDLY) and returns only when it finds
// one, when it passes the rule's UNTIL, or in the year 2582. A rule that
// never yields (the 30th of February, every second) therefore held the
// caller for hours. The walk here gives libical one piece of the span at a
// time, with UNTIL set to the piece's end, so no search runs past it; days
// that cannot hold an occurrence of a rule finer than a day are skipped
// without asking libical at all; and the pieces draw on a budget of steps.

#include "CalendarFile.h"

#include <libical/ical.h>

#include <cstdint>
#include <functional>
#include <string>

namespace eventkit {

// The steps one expansion may take in libical's search, for all the rules of
// a series together: one step is a unit of the rule's frequency walked over
// (a second, a minute, an hour, or a day for daily and longer rules), and a
// day skipped as unable to hold an occurrence.
class ScanBudget {
public:
    explicit ScanBudget(int64_t steps)
        : m_left(steps)
    {
    }
    int64_t left() const { return m_left; }
    bool exhausted() const { return m_left <= 0; }
    void spend(int64_t steps) { m_left -= steps; }

private:
    int64_t m_left;
};

// A wall-clock reading as seconds, counted as if it were UTC.
int64_t wallSeconds(const WallTime&);
WallTime wallFromSeconds(int64_t);
// The wall-clock reading of one of libical's times (midnight for a date).
WallTime wallOf(const icaltimetype&);

// Calls `found` with every reading the rule yields from `start` within
// [from, to) (wall-clock seconds), in order; a rule with COUNT is counted from
// its start. `found` answers false to stop the walk. Answers the reading up
// to which the walk was complete: `to`, or less when the budget ran out or
// `found` stopped it.
int64_t scanRule(const std::string& ruleText, const TimeValue& start, int64_t from, int64_t to, ScanBudget&,
    const std::function<bool(const WallTime&)>& found);

}
