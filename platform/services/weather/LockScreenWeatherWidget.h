#pragma once

// The lock screen's own weather widget: the system weather platter, fed by a
// lock-screen widget controller's today model, placed in a view of the lock
// screen. It is never marked for anyone, so it keeps the system's look. It
// stays where it was put until it is taken away, whether or not the lock
// screen shows or the screen sleeps.

#include "platform/uikit/Geometry.h"

class UIView;
class WAWeatherPlatterViewController;

namespace platform::weather {

// Puts the widget into the view at the frame (again: moves it there and
// rebuilds its content), or takes it out of wherever it is.
void showLockScreenWidget(UIView* lockScreenView, CGRect frame);
void hideLockScreenWidget();

// The widget's platter, null until it was first shown.
WAWeatherPlatterViewController* lockScreenWidgetPlatter();

}
