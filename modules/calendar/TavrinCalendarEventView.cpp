/*
 * Registers the shared agenda row methods on the runtime class of the calendar row view.
 */
#include "TavrinCalendarEventView.h"

RT_DEFINE_CLASS(TavrinCalendarEventView, UIView)
{
    addRowMethods(cls);
}

TavrinCalendarEventView::TavrinCalendarEventView() = default;
TavrinCalendarEventView::~TavrinCalendarEventView() = default;
