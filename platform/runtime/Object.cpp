#include "Object.h"

#include "Associated.h"

namespace rt {

namespace {
thread_local Class* t_pendingClass = nullptr;
}

void detail::setPendingClass(Class* cls) { t_pendingClass = cls; }

Object::Object()
    : m_isa(t_pendingClass)
{
    t_pendingClass = nullptr;
}

Object::~Object()
{
    if (auto* control = m_weak.load(std::memory_order_acquire)) {
        control->object.store(nullptr, std::memory_order_release);
        control->release();
    }
    if (m_hasAssociations.load(std::memory_order_acquire))
        removeAssociatedObjects(this);
}

void Object::release() const
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Weak references stop answering before the object goes away.
    if (auto* control = m_weak.load(std::memory_order_acquire))
        control->object.store(nullptr, std::memory_order_release);
    delete this;
}

WeakControl* weakControlOf(const Object* object)
{
    auto* control = object->m_weak.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new WeakControl { const_cast<Object*>(object) };
    if (object->m_weak.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;
    return control;
}

bool tryRetain(Object* object)
{
    int count = object->m_refCount.load(std::memory_order_relaxed);
    while (count > 0) {
        if (object->m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

}
