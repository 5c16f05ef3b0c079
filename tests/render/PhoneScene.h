#pragma once

// A phone's screen as render trees, shared by the render tests and
// benchmarks: 390x844 points at scale 3, a home screen beneath a status bar
// with the time, signal, battery, an erasing band and a pill.

#include "platform/render/Render.h"

#include <string>

namespace rendertest {

inline constexpr render::Screen phone { 390, 844, 3 };

// A wallpaper and a grid of rounded icons with names.
render::Node homeScreen();

// The status bar window: the time label (its first descendant's first
// child), signal, battery, the erasing band that hides stock items, and the
// pill (a backdrop with a label, the window's last child).
render::Node statusBar(const std::string& time = "9:41");

}
