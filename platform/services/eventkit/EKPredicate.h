#pragma once

// A query of the event store, as its predicate methods make it: events
// overlapping a span, or incomplete reminders due within one.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <vector>

class EKCalendar;

class EKPredicate : public NSObject {
    RT_DECLARE_CLASS(EKPredicate)
public:
    enum class Kind { Events, IncompleteReminders };

    static rt::Ref<EKPredicate> make(Kind, std::optional<double> start, std::optional<double> end, std::optional<std::vector<rt::Ref<EKCalendar>>> calendars);

    Kind kind() const { return m_kind; }
    std::optional<double> start() const { return m_start; }
    std::optional<double> end() const { return m_end; }
    // nullopt: every calendar (or list) of the store.
    const std::optional<std::vector<rt::Ref<EKCalendar>>>& calendars() const { return m_calendars; }

private:
    Kind m_kind { Kind::Events };
    std::optional<double> m_start;
    std::optional<double> m_end;
    std::optional<std::vector<rt::Ref<EKCalendar>>> m_calendars;
};
