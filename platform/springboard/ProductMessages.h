#pragma once

// Messages to objects that the platform knows by name only.
//
// The platform never links the product: it finds product classes by name and
// sends them messages whose exact C++ signature it cannot see. These helpers
// look the method up and call it when its implementation answers a value of
// a kind the caller understands (any object type, any string type, a boolean,
// any number), and answer nothing otherwise, as a send to nil would.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

rt::Ref<rt::Object> sendForObject(const rt::Object* receiver, std::string_view selector);
std::vector<rt::Ref<rt::Object>> sendForObjects(const rt::Object* receiver, std::string_view selector);
std::optional<std::string> sendForString(const rt::Object* receiver, std::string_view selector);
std::optional<bool> sendForBool(const rt::Object* receiver, std::string_view selector);
std::optional<double> sendForNumber(const rt::Object* receiver, std::string_view selector);

// The class method `sharedInstance` of the class of that name, or null.
rt::Ref<rt::Object> sharedInstanceOfClassNamed(std::string_view className);

}
