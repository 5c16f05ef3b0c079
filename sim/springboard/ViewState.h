#pragma once

// How the device state reads a view, the same in every part of the dump
// (the pill, the platters, the status bar, the weather widget): whether it
// shows, where it stands on the screen, and its frame and its labels' texts
// as JSON.

#include "platform/uikit/Geometry.h"

#include <nlohmann/json.hpp>

class UIView;

namespace sim {

// Not hidden and not transparent; what holds the view is not looked at.
bool isShown(UIView*);
// The view's model frame carried out of every superview, windows included,
// in screen points.
CGRect screenFrame(UIView*);
// [x, y, width, height].
nlohmann::json rectJson(CGRect);
nlohmann::json screenFrameJson(UIView*);
// Appends the texts of the labels that show in a view, depth first, in
// subview order; hidden, transparent and empty labels are left out.
void collectTexts(UIView*, nlohmann::json& texts);

}
