#pragma once

// What the agenda modules (calendar, date, reminders) share: their messages,
// their measures and the outlook window from now. Everything under
// modules/agenda/ is header-only, so that each bundle compiles its own copy,
// keeps its classes under its own names and depends on no other bundle.

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/services/eventkit/EKCalendar.h"
#include "platform/services/eventkit/EKEvent.h"
#include "platform/services/eventkit/EKEventStore.h"
#include "platform/services/eventkit/EKPredicate.h"
#include "platform/services/eventkit/EKReminder.h"
#include "platform/uikit/UIColor.h"
#include "framework/TavrinMetrics.h"
#include "framework/TavrinSettings.h"

#include <optional>
#include <string_view>
#include <vector>

namespace agenda {

// Messages of the agenda platters and their rows, shared by the three
// bundles. A row's setEvent: takes the event or the reminder it shows.
inline const rt::Sel<void()> sel_refreshCalendar { "refreshCalendar" };
inline const rt::Sel<void()> sel_willBecomeActive { "willBecomeActive" };
inline const rt::Sel<void()> sel_willResignActive { "willResignActive" };
inline const rt::Sel<void(rt::Object*)> sel_setEvent { "setEvent:" };

// The values of "outlookPeriod" and "outlookCalendarPeriod".
enum OutlookPeriod : int {
    OutlookDay = 0,
    OutlookWeek = 1,
    OutlookMonth = 2,
};

inline constexpr int daysInWeek = 7;

// The red dot behind a pill's count.
inline rt::Ref<UIColor> countDotColor()
{
    return UIColor::colorWithRed(0.91, 0.19, 0.19, 1.0);
}
inline constexpr double countDotSize = 12.0;
inline constexpr double countFontSize = 9.0;

// Platters of the agenda modules.
inline constexpr double platterCornerRadius = tavrin::metrics::platterCornerRadius;
inline constexpr double platterBackgroundAlpha = 0.09;
inline constexpr double rowFontSize = 12.0;
inline constexpr double timeLabelAlpha = 0.7;

// The end of the window that starts now, for the period stored under the key.
// Any other value adds nothing: the window ends where it starts.
inline double outlookEnd(std::string_view key, double now)
{
    NSCalendar::DateComponents components;
    switch (tavrin::readInt(key)) {
    case OutlookDay:
        components.day = 1;
        break;
    case OutlookWeek:
        components.day = daysInWeek;
        break;
    case OutlookMonth:
        components.month = 1;
        break;
    default:
        break;
    }
    return NSCalendar::gregorianCalendar()->dateByAddingComponents(components, now);
}

// The store, and the query for the events of the calendars that accept
// changes from now to the end of the calendar outlook window.
struct OutlookQuery {
    rt::Ref<EKEventStore> store;
    rt::Ref<EKPredicate> predicate;
};

inline OutlookQuery outlookQuery()
{
    double now = platform::now();
    double end = outlookEnd(tavrin::key::outlookCalendarPeriod, now);
    auto store = create<EKEventStore>();
    EKEventStore::Calendars writable;
    for (auto& calendar : rt::send(store.get(), EKEventStore::sel_calendars)) {
        if (rt::send(calendar.get(), EKCalendar::sel_allowsContentModifications))
            writable.push_back(calendar);
    }
    auto predicate = rt::send(store.get(), EKEventStore::sel_predicateForEventsWithStartDate_endDate_calendars, now, end, std::optional(std::move(writable)));
    return { std::move(store), std::move(predicate) };
}

// The events of that window, in the store's order.
inline std::vector<rt::Ref<EKEvent>> eventsInOutlook()
{
    auto query = outlookQuery();
    return rt::send(query.store.get(), EKEventStore::sel_eventsMatchingPredicate, query.predicate.get());
}

// The first `limit` of them, without the list of all the others.
inline std::vector<rt::Ref<EKEvent>> firstEventsInOutlook(size_t limit)
{
    std::vector<rt::Ref<EKEvent>> events;
    if (limit == 0)
        return events;
    auto query = outlookQuery();
    rt::send(query.store.get(), EKEventStore::sel_enumerateEventsMatchingPredicate_usingBlock, query.predicate.get(),
        EKEventStore::EventBlock([&](EKEvent* event, bool* stop) {
            events.emplace_back(event);
            *stop = events.size() >= limit;
        }));
    return events;
}


// The incomplete reminders of every list due from now to the end of the
// reminders outlook window.
// GCC 12 takes the moves of an empty optional list for reads of
// uninitialised memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
inline std::vector<rt::Ref<EKReminder>> remindersInOutlook(EKEventStore* store)
{
    double now = platform::now();
    double end = outlookEnd(tavrin::key::outlookPeriod, now);
    auto predicate = rt::send(store, EKEventStore::sel_predicateForIncompleteRemindersWithDueDateStarting_ending_calendars,
        std::optional<double>(now), std::optional<double>(end), std::optional<EKEventStore::Calendars>());
    return rt::send(store, EKEventStore::sel_remindersMatchingPredicate, predicate.get());
}
#pragma GCC diagnostic pop

}
