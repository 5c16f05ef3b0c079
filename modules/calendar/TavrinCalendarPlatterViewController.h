#pragma once

// The calendar platter: up to three events of the outlook window, one row
// each, rebuilt from a fresh query at every refresh. Rows are for reading.

#include "TavrinCalendarEventView.h"

#include "modules/agenda/AgendaPlatter.h"

class TavrinCalendarPlatterViewController
    : public agenda::EventPlatter<TavrinCalendarPlatterViewController, TavrinCalendarEventView> {
    RT_DECLARE_CLASS(TavrinCalendarPlatterViewController)
public:
    TavrinCalendarPlatterViewController();
    ~TavrinCalendarPlatterViewController() override;
};
