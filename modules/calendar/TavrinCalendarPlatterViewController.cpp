/*
 * Registers the shared agenda platter methods on the runtime class of the calendar platter.
 */
#include "TavrinCalendarPlatterViewController.h"

RT_DEFINE_CLASS(TavrinCalendarPlatterViewController, UIViewController)
{
    addPlatterMethods(cls);
}

TavrinCalendarPlatterViewController::TavrinCalendarPlatterViewController() = default;
TavrinCalendarPlatterViewController::~TavrinCalendarPlatterViewController() = default;
