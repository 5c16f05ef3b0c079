#pragma once

// Per-object associated values: any object can carry extra values under keys
// that are addresses unique to their owner. Values are retained; a value that
// was never set reads null. An object's values are dropped when it is
// destroyed, so an object later allocated at the same address starts clean.
// Thread-safe.

#include "Object.h"

namespace rt {

void setAssociatedObject(const Object* object, const void* key, Ref<Object> value);
Ref<Object> getAssociatedObject(const Object* object, const void* key);
void removeAssociatedObjects(const Object* object);
void markHasAssociations(const Object* object);

}
