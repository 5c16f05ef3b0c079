#pragma once

// One row of the date platter, drawn as the calendar platter draws its rows:
// the start date, a dot in the colour of the event's calendar, the title and
// the start time.

#include "modules/agenda/AgendaRow.h"

class TavrinDateEventView : public agenda::EventRowView<TavrinDateEventView> {
    RT_DECLARE_CLASS(TavrinDateEventView)
public:
    TavrinDateEventView();
    ~TavrinDateEventView() override;
};
