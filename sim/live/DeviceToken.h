#pragma once

// The secret of a running device's channel: whoever can read the root's note
// (its owner alone) learns it, and every request of the page's API and of
// `tavrin-sim ctl` carries it.

#include <optional>
#include <string>

namespace sim {

// 256 bits from the system's random source, as hex; nullopt with a message
// when the source cannot be read.
std::optional<std::string> newDeviceToken(std::string& error);

// Compares in a time that does not depend on where the two differ.
bool sameToken(const std::string& given, const std::string& token);

}
