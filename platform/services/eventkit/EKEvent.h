#pragma once

// One occurrence of an event, as a query of the store answers it. A
// recurring event gives one object per occurrence, each with its own dates.

#include "platform/runtime/NSObject.h"
#include "platform/services/eventkit/EKCalendar.h"

#include <optional>
#include <string>

class EKEvent : public NSObject {
    RT_DECLARE_CLASS(EKEvent)
public:
    // Optional like every "title" of the system; always set here.
    static inline const rt::Sel<std::optional<std::string>()> sel_title { "title" };
    static inline const rt::Sel<double()> sel_startDate { "startDate" };
    static inline const rt::Sel<double()> sel_endDate { "endDate" };
    static inline const rt::Sel<bool()> sel_isAllDay { "isAllDay" };
    static inline const rt::Sel<rt::Ref<EKCalendar>()> sel_calendar { "calendar" };

    static rt::Ref<EKEvent> make(std::string title, double startDate, double endDate, bool allDay, rt::Ref<EKCalendar>);

    std::string title() const { return m_title; }
    double startDate() const { return m_startDate; }
    double endDate() const { return m_endDate; }
    bool isAllDay() const { return m_allDay; }
    rt::Ref<EKCalendar> calendar() const { return m_calendar; }

private:
    std::string m_title;
    double m_startDate { 0 };
    double m_endDate { 0 };
    bool m_allDay { false };
    rt::Ref<EKCalendar> m_calendar;
};
