/*
 * Registers the list's methods with the runtime so they can be sent as messages, and implements
 * lookup, membership, appending and removal over a vector of strong references. Membership and
 * removal use the same equality rule.
 */
#include "NSMutableArray.h"

#include <algorithm>

RT_DEFINE_CLASS(NSMutableArray, NSObject)
{
    rt::addMethod(cls, sel_count, &NSMutableArray::count);
    rt::addMethod(cls, sel_objectAtIndex, &NSMutableArray::objectAtIndex);
    rt::addMethod(cls, sel_containsObject, &NSMutableArray::containsObject);
    rt::addMethod(cls, sel_addObject, &NSMutableArray::addObject);
    rt::addMethod(cls, sel_removeObject, &NSMutableArray::removeObject);
}

namespace {
// Pointer identity is checked first so a stored element matches itself without a message;
// otherwise isEqual: is sent to the stored element with the argument, so the element's class
// decides equality.
bool equal(const rt::Ref<rt::Object>& element, rt::Object* object)
{
    return element.get() == object || rt::send(element.get(), NSObject::sel_isEqual, object);
}
}

rt::Ref<rt::Object> NSMutableArray::objectAtIndex(unsigned long index) const
{
    return index < m_objects.size() ? m_objects[index] : nullptr;
}

bool NSMutableArray::containsObject(rt::Object* object) const
{
    return object && std::any_of(m_objects.begin(), m_objects.end(), [&](const auto& element) { return equal(element, object); });
}

void NSMutableArray::addObject(rt::Object* object)
{
    if (object)
        m_objects.push_back(rt::Ref<rt::Object>(object));
}

void NSMutableArray::removeObject(rt::Object* object)
{
    std::erase_if(m_objects, [&](const auto& element) { return equal(element, object); });
}
