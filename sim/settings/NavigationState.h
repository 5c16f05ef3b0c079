#pragma once

// What the Settings app shows of its navigation, for the scenario state:
// which screens are stacked, where their views are drawn now (so a slide
// can be checked half-way), and which rows of the first page are
// highlighted.
//
// Main thread only, in the process that plays the Settings app.

#include <nlohmann/json.hpp>

namespace sim::settings {

// null, or {titles [root first], sliding, views [{title, frame}]}: `views`
// are the stacked screens' views on screen, back to front, each with the
// frame it is drawn at now (presentation values, screen points).
nlohmann::json navigationState();
// null unless the first page is on screen; else {rows [{label, highlighted}]}.
nlohmann::json listState();

}
