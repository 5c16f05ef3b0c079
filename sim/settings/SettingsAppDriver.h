#pragma once

// The Settings app as the scenario runner sees it and drives it, inside the
// process that plays the app (PreferencesApplication).
//
// State: the open settings pane as groups of rows, the open application
// picker, whether the keyboard is up, and the settings file as read back.
// Commands act as the user would on the rows: a switch is turned, a slider
// dragged (no further than the end of its range), a segment chosen, a
// colour picked, a text typed, a row tapped; each sends the control's own
// events, so the row stores the change itself. A command that cannot be
// done answers an error message (empty on success) and changes nothing.
//
// Main thread only.

#include <nlohmann/json.hpp>

#include <string>

namespace sim::settings {

// null, or {groups [{header, rows [{kind, key, label, value, enabled}]}], movedUp, offset}.
nlohmann::json paneState();
// null, or {apps [{bundleIdentifier, name, checked}]}.
nlohmann::json pickerState();
bool keyboardState();
// The settings file's dictionary; {} when missing or unreadable.
nlohmann::json settingsState();

// Opens the product's pane (the Settings app's "Tavrin" row).
std::string openPane();
// Taps a row of the open pane by its visible label (links and buttons), or
// a row of the Settings app's own list.
std::string tapRow(const std::string& label);
std::string setSwitch(const std::string& key, bool on);
std::string setSlider(const std::string& key, double value);
std::string setSegment(const std::string& key, long index);
std::string setColor(const std::string& key, const std::string& hex);
// Starts editing the field, replaces its whole text and, when asked, presses
// return (which ends editing and stores the text).
std::string setText(const std::string& key, const std::string& text, bool pressReturn);
std::string scrollPane(double dy);
std::string togglePicker(const std::string& bundleIdentifier);
std::string back();
// Posts the keyboard's will-show or will-hide notification.
void keyboard(bool show);

}
