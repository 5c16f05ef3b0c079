/*
 * Registers the shared agenda platter methods on the date platter's runtime class.
 */
#include "TavrinDatePlatterViewController.h"

RT_DEFINE_CLASS(TavrinDatePlatterViewController, UIViewController)
{
    addPlatterMethods(cls);
}

TavrinDatePlatterViewController::TavrinDatePlatterViewController() = default;
TavrinDatePlatterViewController::~TavrinDatePlatterViewController() = default;
