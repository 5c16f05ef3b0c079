#pragma once

// Control requests that raise the device's events (see ControlServer.h):
//   {"cmd":"press","button":"volume-up|volume-down"}
//   {"cmd":"volume","level":L}
//   {"cmd":"accessory","id":ID,"category":N,"percent":P,"charging":B,"lowPower":B,"glyph":B}
//   {"cmd":"net","interface":NAME,["up":B],["running":B],["rx":N],["tx":N]}
//   {"cmd":"net-remove","interface":NAME}
//   {"cmd":"bluetooth","action":"pair|connect|disconnect|unpair","address":A,["name":N],["image":I]}
//   {"cmd":"banner","app":ID,["appName"],["title"],["message"],["icon"],["id"],["list":B]}

#include <nlohmann/json.hpp>

#include <optional>

namespace sim {

// The response to an event request, or nullopt when the request is not one.
std::optional<nlohmann::json> handleEventRequest(const nlohmann::json& request);

}
