/*
 * Registers the shared agenda row methods on the date row view's runtime class.
 */
#include "TavrinDateEventView.h"

RT_DEFINE_CLASS(TavrinDateEventView, UIView)
{
    addRowMethods(cls);
}

TavrinDateEventView::TavrinDateEventView() = default;
TavrinDateEventView::~TavrinDateEventView() = default;
