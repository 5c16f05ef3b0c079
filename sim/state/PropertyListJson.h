#pragma once

// Property-list values as JSON, for the device state: dictionaries become
// objects, arrays arrays, numbers and booleans themselves; a date becomes
// its seconds since 1970 and data its bytes in base64.

#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

namespace sim {

nlohmann::json toJson(const Value&);
nlohmann::json toJson(const Dictionary&);

// The JSON of a property-list file on the host; an empty object when the
// file is missing or unreadable, as the device reads it.
nlohmann::json propertyListFileAsJson(const std::string& hostPath);

}
