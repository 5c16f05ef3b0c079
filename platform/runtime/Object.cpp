#include "Object.h"

#include "Associated.h"

#include <thread>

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

namespace {

// Weak references stop answering before the object goes away; once this
// returns, no weak reference is reading the object any more.
void detachWeakReferences(WeakControl* control)
{
    control->lock();
    control->object.store(nullptr, std::memory_order_release);
    control->unlock();
}

}

void WeakControl::lock()
{
    // Held for a handful of instructions by each side, so a spin is enough.
    while (locked.exchange(true, std::memory_order_acquire)) {
        while (locked.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
}

Object::~Object()
{
    if (auto* control = m_weak.load(std::memory_order_acquire)) {
        detachWeakReferences(control);
        control->release();
    }
    if (m_hasAssociations.load(std::memory_order_acquire))
        removeAssociatedObjects(this);
}

void Object::release() const
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (auto* control = m_weak.load(std::memory_order_acquire))
        detachWeakReferences(control);
    delete this;
}

WeakControl* weakControlOf(const Object* object)
{
    auto* control = object->m_weak.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new WeakControl(const_cast<Object*>(object));
    if (object->m_weak.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;
    return control;
}

Object* retainWeakObject(WeakControl* control)
{
    control->lock();
    Object* object = control->object.load(std::memory_order_acquire);
    if (object) {
        // A count already at zero belongs to an object on its way out: its
        // release is waiting for this lock to clear `object`.
        int count = object->m_refCount.load(std::memory_order_relaxed);
        while (count > 0 && !object->m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) { }
        if (count == 0)
            object = nullptr;
    }
    control->unlock();
    return object;
}

}
