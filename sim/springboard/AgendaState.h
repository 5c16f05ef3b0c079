#pragma once

// The agenda's parts of the device state (docs/SCENARIOS.md): the rows of
// a presented platter, and the event store as its files on disk read back.

#include <nlohmann/json.hpp>

class UIView;

namespace sim {

// Adds `rows` [{frame, texts, circle, color}] to a platter's state.
void addPlatterRows(nlohmann::json& platter, UIView* platterView);
// {calendars [{title, writable, color}], reminders [{list, title, due, completed}]}.
nlohmann::json storeState();

}
