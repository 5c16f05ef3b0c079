#pragma once

// One row of the calendar platter: the start date, a dot in the colour of
// the event's calendar, the title and the start time.

#include "modules/agenda/AgendaRow.h"

class TavrinCalendarEventView : public agenda::EventRowView<TavrinCalendarEventView> {
    RT_DECLARE_CLASS(TavrinCalendarEventView)
public:
    TavrinCalendarEventView();
    ~TavrinCalendarEventView() override;
};
