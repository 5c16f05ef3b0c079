#pragma once

// Control requests for the front application's own screen (see
// ControlServer.h for the channel):
//   {"cmd":"app","request":{...}}   hands the request to the front
//                                   application's process and answers its
//                                   response ({"ok":...,"error":...})
// Runs the run loop until idle before it answers.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sim {

// The response to a request of this family; nullopt for any other command.
std::optional<nlohmann::json> handleApplicationRequest(const std::string& command, const nlohmann::json& request);

}
