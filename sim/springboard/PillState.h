#pragma once

// The parts of the device state that show how pills are drawn: backdrops,
// labels, views, colours, and the main run loop's
// timers (docs/SCENARIOS.md). Read inside SpringBoard; nothing here changes
// a view.

#include <nlohmann/json.hpp>

class UIColor;
class UIView;

namespace sim {

// [r, g, b, a], or null for no colour.
nlohmann::json colorState(UIColor*);
// Whether a view shows: neither it nor any view above it, its window
// included, is hidden or transparent (alpha below 0.01). What the state
// calls "hidden" of a view inside the pill container is the negation.
bool showsUpToWindow(UIView*);
// The first backdrop view inside a view, depth first: null | {hidden, style}.
nlohmann::json backdropState(UIView*);
// Adds backdrop, labels and views to a pill's state.
void addPillDetails(nlohmann::json& pill, UIView* pillView);
// [{target, selector, fireDate, interval, repeats}] of the main run loop.
nlohmann::json timersState();

}
