#pragma once

// The calendar pill: how many events of the calendars that accept changes
// fall between now and the end of the calendar outlook window, as a count in
// a red dot beside "Event" or "Events". Its platter lists three of them.

#include "modules/agenda/CountPill.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillDefaults.h"

#include <vector>

class EKEvent;

class TavrinCalendarModuleViewController : public agenda::CountPill<TavrinCalendarModuleViewController> {
    RT_DECLARE_CLASS(TavrinCalendarModuleViewController)
public:
    // The dot sits a third of the pill's height in from the left; the title
    // as far in from the right.
    static constexpr double marginFraction = 1.0 / 3.0;

    TavrinCalendarModuleViewController();
    ~TavrinCalendarModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("a count of events tells no more than the lock screen's own widgets");

    const std::vector<rt::Ref<EKEvent>>& events() const { return m_events; }

private:
    std::vector<rt::Ref<EKEvent>> m_events;
};
