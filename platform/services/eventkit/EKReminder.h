#pragma once

// A to-do of a reminder list. Each query answers new objects: changing one
// (setCompleted:) changes nothing in the store until it is saved through
// an event store (EKEventStore saveReminder:error:).

#include "platform/runtime/NSObject.h"
#include "platform/services/eventkit/EKCalendar.h"

#include <optional>
#include <string>

class EKReminder : public NSObject {
    RT_DECLARE_CLASS(EKReminder)
public:
    // Optional like every "title" of the system; always set here.
    static inline const rt::Sel<std::optional<std::string>()> sel_title { "title" };
    static inline const rt::Sel<std::optional<double>()> sel_dueDate { "dueDate" };
    static inline const rt::Sel<bool()> sel_isCompleted { "isCompleted" };
    static inline const rt::Sel<void(bool)> sel_setCompleted { "setCompleted:" };
    static inline const rt::Sel<rt::Ref<EKCalendar>()> sel_calendar { "calendar" };

    struct Source {
        // The list's file, the to-do's UID and its position among the file's to-dos.
        std::string fileName;
        std::string uid;
        unsigned ordinal { 0 };
    };

    static rt::Ref<EKReminder> make(std::string title, std::optional<double> dueDate, bool dueIsDate, bool completed, rt::Ref<EKCalendar>, Source);

    std::string title() const { return m_title; }
    // nil for a reminder without a due date. A due date without a time of
    // day is the start of that day in the device's zone.
    std::optional<double> dueDate() const { return m_dueDate; }
    bool dueDateHasTime() const { return !m_dueIsDate; }
    bool isCompleted() const { return m_completed; }
    void setCompleted(bool completed) { m_completed = completed; }
    rt::Ref<EKCalendar> calendar() const { return m_calendar; }
    const Source& source() const { return m_source; }

private:
    std::string m_title;
    std::optional<double> m_dueDate;
    bool m_dueIsDate { false };
    bool m_completed { false };
    rt::Ref<EKCalendar> m_calendar;
    Source m_source;
};
