#pragma once

// Key-value access to an object's private fields ("valueForKey:"), as the
// system's private classes answer it: each class that offers it answers its
// own keys and nil for every other.

#include "platform/runtime/Selector.h"
#include "platform/runtime/Ref.h"

#include <string>

namespace rt {
class Object;
}

inline const rt::Sel<rt::Ref<rt::Object>(std::string)> sel_valueForKey { "valueForKey:" };
