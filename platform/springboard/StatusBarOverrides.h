#pragma once

// A status-bar override, as a device simulator offers for screenshots: the
// stock items of every status bar of the process show the given values
// instead of the device's own. A field left empty keeps the device's value;
// each override adds its fields to those already set, and clearing brings
// every device value back.
//
// The override belongs to the device, not to one process: SpringBoard keeps
// it in a file of the device's running state, which a restarted SpringBoard
// and every application read, so that it survives a restart of SpringBoard
// and reaches the applications' own status bars. A new session of the
// device starts without one.
//
// Main thread only.

#include <optional>
#include <string>

namespace platform {

struct StatusBarOverrides {
    std::optional<std::string> time;
    std::optional<int> battery;       // percent, 0-100
    std::optional<bool> charging;
    std::optional<int> cellular;      // bars, 0-4
    std::optional<int> wifi;          // bars, 0-3
    std::optional<std::string> carrier;

    bool empty() const { return !time && !battery && !charging && !cellular && !wifi && !carrier; }
};

const StatusBarOverrides& statusBarOverrides();
// Adds the given fields to the override, stores it for the device's other
// processes and shows it in every status bar.
void overrideStatusBars(const StatusBarOverrides&);
void clearStatusBarOverrides();
// Takes the device's stored override (none when there is no file) and shows
// it in every status bar of this process.
void loadStatusBarOverrides();

// Where the device keeps its override.
inline constexpr const char* statusBarOverridesPath = "/var/run/tavrin-sim/statusbar-override.plist";

}
