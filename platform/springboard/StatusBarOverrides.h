#pragma once

// A status-bar override, as a device simulator offers for screenshots: the
// stock items of every status bar of the process show the given values
// instead of the device's own. A field left empty keeps the device's value;
// each override adds its fields to those already set, and clearing brings
// every device value back.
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
// Adds the given fields to the override and shows it in every status bar.
void overrideStatusBars(const StatusBarOverrides&);
void clearStatusBarOverrides();

}
