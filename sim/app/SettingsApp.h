#pragma once

// The Settings app inside tavrin-app: its screen (PreferencesApplication)
// with the application's status bar on top, its state, and the requests with
// which the scenario runner drives it (relayed by SpringBoard, one JSON line
// each; see sim/springboard/ApplicationRequests.h).

#include <nlohmann/json.hpp>

#include <string>

class UIView;

namespace sim {

inline constexpr const char* settingsAppIdentifier = "com.apple.Preferences";

// Shows the Settings app, with the status bar view over its navigation bar.
void launchSettingsApp(UIView* statusBar);
// Adds "pane", "picker" and "keyboard" to the application's state.
void addSettingsAppState(nlohmann::json& state);
// Answers one request: {"cmd": "pane"|"picker"|"back"|"keyboard", ...} ->
// {"ok": true} or {"ok": false, "error": ...}.
nlohmann::json handleSettingsAppRequest(const nlohmann::json& request);

}
