#pragma once

// The date platter: the calendar platter under this bundle's names. Up to
// three events of the calendar outlook window, one row each, rebuilt from a
// fresh query at every layout pass (nothing in the pill asks it to refresh).

#include "TavrinDateEventView.h"

#include "modules/agenda/AgendaPlatter.h"

class TavrinDatePlatterViewController
    : public agenda::EventPlatter<TavrinDatePlatterViewController, TavrinDateEventView> {
    RT_DECLARE_CLASS(TavrinDatePlatterViewController)
public:
    TavrinDatePlatterViewController();
    ~TavrinDatePlatterViewController() override;
};
