#pragma once

// A mutable, ordered list of objects, for the places where a list is shared
// through messages. Elements are compared with isEqual: (strings by their
// text). Not synchronised: use it on one thread.

#include "platform/runtime/NSObject.h"

#include <vector>

class NSMutableArray : public NSObject {
    RT_DECLARE_CLASS(NSMutableArray)
public:
    static inline const rt::Sel<unsigned long()> sel_count { "count" };
    static inline const rt::Sel<rt::Ref<rt::Object>(unsigned long)> sel_objectAtIndex { "objectAtIndex:" };
    static inline const rt::Sel<bool(rt::Object*)> sel_containsObject { "containsObject:" };
    static inline const rt::Sel<void(rt::Object*)> sel_addObject { "addObject:" };
    static inline const rt::Sel<void(rt::Object*)> sel_removeObject { "removeObject:" };

    static rt::Ref<NSMutableArray> array() { return create<NSMutableArray>(); }

    unsigned long count() const { return m_objects.size(); }
    // Null past the end.
    rt::Ref<rt::Object> objectAtIndex(unsigned long index) const;
    bool containsObject(rt::Object*) const;
    // A null object is not added.
    void addObject(rt::Object*);
    // Removes every element equal to the object.
    void removeObject(rt::Object*);
    const std::vector<rt::Ref<rt::Object>>& objects() const { return m_objects; }

private:
    std::vector<rt::Ref<rt::Object>> m_objects;
};
