#pragma once

// The reminders both the pill and the platter ask for: incomplete, due from
// now to the end of the outlook window, in every list.

#include "modules/calendar/AgendaOutlook.h"
#include "platform/services/eventkit/EKPredicate.h"
#include "platform/services/eventkit/EKReminder.h"

namespace agenda {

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
