#pragma once

// The pill container a pill window holds: a property that the host adds to
// each window class that hosts the pill (HostWindowHooks.cpp), set at the
// window's first layout pass.

#include "host/container/TavrinPillContainerViewController.h"

namespace tavrin::pillwindow {

inline const rt::Sel<TavrinPillContainerViewController*()> sel_pillContainerViewController { "pillContainerViewController" };
inline const rt::Sel<void(TavrinPillContainerViewController*)> sel_setPillContainerViewController { "setPillContainerViewController:" };

}
