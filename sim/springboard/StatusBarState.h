#pragma once

// A status bar as the device state reports it, in SpringBoard and in
// applications alike:
//   {generation, style, alpha,
//    cutout: null | {frame, hidden},   (a "destOut" view beside the foreground view)
//    capsule: null | {frame},          (the system's capsule, when shown)
//    items [{name, frame, hidden, alpha}]}
// Frames are in screen points.

#include <nlohmann/json.hpp>

class UIStatusBar_Base;

namespace sim {

nlohmann::json statusBarState(UIStatusBar_Base*);

}
