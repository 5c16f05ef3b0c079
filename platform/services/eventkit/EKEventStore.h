#pragma once

// The event store: the calendars and reminder lists of the device, read from
// the iCalendar files of its store folder (CalendarFolder.h says where and in
// which order).
//
// A file holding events, or holding nothing at all, is an event calendar; a
// file holding to-dos is a reminder list; a file may be both. A calendar
// accepts changes unless its file is read-only on disk.
//
// Queries are synchronous. Reminders are new objects at each query; events,
// which cannot be changed, are shared between queries while the store's files
// stay as they are, and carry calendar objects of their own. Events come one
// per occurrence, recurring events expanded, each in its own zone (floating
// and all-day times in the device's zone), in start order; an event matches
// when it overlaps the span asked for. Reminders match when they are
// incomplete and due within the span (both ends included), in list order and
// then file order. Main thread only.

#include "platform/runtime/NSObject.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class EKCalendar;
class EKEvent;
class EKPredicate;
class EKReminder;

class EKEventStore : public NSObject {
    RT_DECLARE_CLASS(EKEventStore)
public:
    using Calendars = std::vector<rt::Ref<EKCalendar>>;

    static inline const rt::Sel<Calendars()> sel_calendars { "calendars" };
    static inline const rt::Sel<rt::Ref<EKPredicate>(double, double, std::optional<Calendars>)> sel_predicateForEventsWithStartDate_endDate_calendars {
        "predicateForEventsWithStartDate:endDate:calendars:"
    };
    static inline const rt::Sel<rt::Ref<EKPredicate>(std::optional<double>, std::optional<double>, std::optional<Calendars>)>
        sel_predicateForIncompleteRemindersWithDueDateStarting_ending_calendars { "predicateForIncompleteRemindersWithDueDateStarting:ending:calendars:" };
    static inline const rt::Sel<std::vector<rt::Ref<EKEvent>>(EKPredicate*)> sel_eventsMatchingPredicate { "eventsMatchingPredicate:" };
    using EventBlock = std::function<void(EKEvent*, bool* stop)>;
    static inline const rt::Sel<void(EKPredicate*, EventBlock)> sel_enumerateEventsMatchingPredicate_usingBlock {
        "enumerateEventsMatchingPredicate:usingBlock:"
    };
    static inline const rt::Sel<std::vector<rt::Ref<EKReminder>>(EKPredicate*)> sel_remindersMatchingPredicate { "remindersMatchingPredicate:" };
    // The error text, when asked for, says why a save was refused.
    static inline const rt::Sel<bool(EKReminder*, std::string*)> sel_saveReminder_error { "saveReminder:error:" };

    rt::Object* init();

    // Event calendars, in the store's order.
    Calendars calendars() const;
    // Reminder lists, in the store's order.
    Calendars reminderLists() const;

    rt::Ref<EKPredicate> predicateForEvents(double startDate, double endDate, std::optional<Calendars>) const;
    rt::Ref<EKPredicate> predicateForIncompleteReminders(std::optional<double> starting, std::optional<double> ending, std::optional<Calendars>) const;
    std::vector<rt::Ref<EKEvent>> eventsMatchingPredicate(EKPredicate*);
    // The same events in the same order, handed one at a time until the
    // block sets *stop: a reader that wants the first few builds no list.
    void enumerateEventsMatchingPredicate(EKPredicate*, EventBlock);
    std::vector<rt::Ref<EKReminder>> remindersMatchingPredicate(EKPredicate*);
    // Every reminder of every list, completed or not, dated or not.
    std::vector<rt::Ref<EKReminder>> allReminders();
    // Writes the reminder's completion to its list's file. Refused (false)
    // for a read-only list, a reminder the file no longer holds, or a write
    // that fails; the file then stays as it was.
    bool saveReminder(EKReminder*, std::string* error);

private:
    struct Entry {
        rt::Ref<EKCalendar> calendar;
        bool isEventCalendar { false };
        bool isReminderList { false };
    };
    void load();
    std::vector<uint32_t> fileIndices(const std::optional<Calendars>&, bool events) const;
    template<typename Visit>
    void visitEvents(EKPredicate*, Visit&&);

    // One per file of the folder as it was at the last load, in its order.
    std::vector<Entry> m_entries;
};
