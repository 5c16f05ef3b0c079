/*
 * Keeps every object's associated values in one process-wide map from object address to a
 * key-to-value map, guarded by a single mutex; values are held as Ref until replaced or removed.
 */
#include "Associated.h"

#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

using Values = std::unordered_map<const void*, Ref<Object>>;

struct AssociationTable {
    std::mutex lock;
    std::unordered_map<const Object*, Values> values;
};

AssociationTable& table()
{
    // Allocated and never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* instance = new AssociationTable;
    return *instance;
}

}

void markHasAssociations(const Object* object)
{
    object->m_hasAssociations.store(true, std::memory_order_release);
}

void setAssociatedObject(const Object* object, const void* key, Ref<Object> value)
{
    if (!object)
        return;
    Ref<Object> previous;
    {
        auto& t = table();
        std::lock_guard guard(t.lock);
        // Creates the object's map and the key's slot on first use; setting null still leaves a
        // slot and marks the object.
        auto& values = t.values[object];
        auto& slot = values[key];
        previous = std::move(slot);
        slot = std::move(value);
        markHasAssociations(object);
    }
    // The old value is released outside the lock: its destruction may itself
    // touch associations.
}

Ref<Object> getAssociatedObject(const Object* object, const void* key)
{
    if (!object)
        return nullptr;
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.values.find(object);
    if (it == t.values.end())
        return nullptr;
    auto value = it->second.find(key);
    return value == it->second.end() ? nullptr : value->second;
}

void removeAssociatedObjects(const Object* object)
{
    Values dropped;
    {
        auto& t = table();
        std::lock_guard guard(t.lock);
        auto it = t.values.find(object);
        if (it == t.values.end())
            return;
        // The values are moved out so they are released when dropped leaves scope, after the lock
        // is freed.
        dropped = std::move(it->second);
        t.values.erase(it);
    }
}

}
