#pragma once

// Control requests for the device's system events (see ControlServer.h for
// the channel):
//   {"cmd":"mark"}                                  clears the log of posted notifications
//   {"cmd":"open","bundleIdentifier":ID}            launches an installed application
//   {"cmd":"wake"}                                  the screen wakes
//   {"cmd":"statusbar-style","style":N}
//   {"cmd":"statusbar-alpha","alpha":A,"transformed":B}
//   {"cmd":"control-center","on":B}, {"cmd":"capsule","on":B}, {"cmd":"edit-icons","on":B}
//   {"cmd":"overlay","service":ID,"on":B}
// Each runs the run loop until idle before it answers.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sim {

// The response to a request of this family; nullopt for any other command.
std::optional<nlohmann::json> handleSystemRequest(const std::string& command, const nlohmann::json& request);

}
