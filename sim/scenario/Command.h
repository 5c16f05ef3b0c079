#pragma once

// One parsed line of a scenario. Parsing checks everything that can be
// checked before the device runs (words, numbers, keys, the phase), so a
// malformed scenario fails before it does anything.

#include "sim/scenario/Expectation.h"
#include "sim/scenario/Token.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

enum class CommandKind {
    Device,
    Setting,
    SettingsFile,
    Config,
    Boot,
    Respring,
    Advance,
    TapPoint,
    TapPill,
    LongPressPill,
    SwipeLeftPill,
    SwipeUp,
    Touch,
    TapCandidate,
    Rotate,
    Lock,
    Unlock,
    Home,
    SystemRequest,
    Blacklist,
    Expect,
    Dump,
    Snapshot,
};

struct Command {
    CommandKind kind { CommandKind::Dump };
    int line { 0 };
    std::string text;                                            // the line as written

    std::vector<std::pair<std::string, std::string>> device;     // Device: key, value
    std::string key;                                             // Setting, Config
    std::optional<nlohmann::json> value;                         // Setting, Config; nullopt: remove the key
    std::string path;                                            // SettingsFile, Snapshot: a file
    double seconds { 0 };                                        // Advance
    double x { 0 }, y { 0 };                                     // TapPoint, SwipeUp
    std::string identifier;                                      // TapCandidate
    std::string phase;                                           // Touch: down, move or up
    int orientation { 1 };                                       // Rotate
    Expectation expectation;                                     // Expect
    nlohmann::json request;                                      // SystemRequest: SpringBoard's request; Blacklist: {add, bundleIdentifier}
};

// The commands of the status bar, applications and system events (open,
// wake, statusbar-style, statusbar-alpha, control-center, capsule,
// edit-icons, overlay, blacklist). False with nothing touched when the line
// is none of them; otherwise `error` is empty when the line is good.
bool parseSystemCommand(const std::vector<Token>& words, Command& command, bool booted, std::string& error);

}
