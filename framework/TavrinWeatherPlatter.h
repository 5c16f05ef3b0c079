#pragma once

// The mark that tells the host's weather view hooks that a system weather
// platter belongs to the pill: a boolean property the host adds to the
// platter class at start-up, false until set. The temperature module sets it
// on its platter; the host reads it before restyling.

#include "platform/runtime/Message.h"

namespace TavrinWeatherPlatter {

inline constexpr const char* className = "WAWeatherPlatterViewController";

inline const rt::Sel<bool()> sel_tavrinView { "tavrinView" };
inline const rt::Sel<void(bool)> sel_setTavrinView { "setTavrinView:" };

}
