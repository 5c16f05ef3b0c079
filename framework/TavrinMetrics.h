#pragma once

// The product's fixed metrics: the sizes, styles, tags and versions that the
// host, the framework and the modules share. Each is written here once.

#include "platform/foundation/ProcessInfo.h"

namespace tavrin {

namespace metrics {

// The pill container's view in the status-bar window of systems before
// 13.0: a strip across the top of the screen.
inline constexpr double statusBarStripHeight = 50.0;
// The margin of the pill container's view around the pill, on every side.
inline constexpr double containerMargin = 5.0;

// Backdrops of pills and platters: the dark and the light blur, each built at
// one graphics quality with one blur radius.
inline constexpr long darkBackdropStyle = 2030;
inline constexpr long lightBackdropStyle = 2020;
inline constexpr long backdropGraphicsQuality = 100;
inline constexpr double backdropBlurRadius = 22.0;

// The corner radius of the platter backdrop and of the platters on it.
inline constexpr double platterCornerRadius = 13.0;
// The tag of a platter's view inside the container's platter view.
inline constexpr long platterTag = 23;

// The first version with the redesigned status bar: below it, the pill lives
// in the older status-bar window and the older hooks are installed.
inline constexpr NSProcessInfo::OperatingSystemVersion modernStatusBarVersion { 13, 0, 0 };

}

// Whether the running system is older than 13.0 (major, minor and patch
// compared; 13.0.0 is not).
inline bool systemIsBelow13()
{
    return !NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion(metrics::modernStatusBarVersion);
}

}
