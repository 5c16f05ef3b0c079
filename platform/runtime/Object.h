#pragma once

// The root of every runtime object.
//
// An Object knows its runtime class (its "isa"), which decides how messages
// sent to it are answered, and carries an intrusive reference count. Objects
// are created with rt::make<T>() from C++ or with Class::createInstance() by
// class; both set the class before the C++ constructors run, so a constructor
// already sees the object's final class.

#include "Ref.h"

#include <atomic>
#include <string_view>

namespace rt {

class Class;
using ObjectFactory = Object* (*)();
Class* defineClass(std::string_view, Class*, ObjectFactory);

class Object {
public:
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Class* isa() const { return m_isa; }

    void retain() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const;
    int retainCount() const { return m_refCount.load(std::memory_order_relaxed); }

protected:
    Object();

private:
    friend class Class;
    friend Class* defineClass(std::string_view, Class*, ObjectFactory);
    friend WeakControl* weakControlOf(const Object*);
    friend Object* retainWeakObject(WeakControl*);
    friend void markHasAssociations(const Object*);

    Class* m_isa { nullptr };
    mutable std::atomic<int> m_refCount { 0 };
    mutable std::atomic<WeakControl*> m_weak { nullptr };
    mutable std::atomic<bool> m_hasAssociations { false };
};

namespace detail {
// The class that the next Object constructor on this thread adopts.
void setPendingClass(Class*);
}

// What make() answers: a share like any Ref<T>, except that while it is a
// temporary it does not turn into a raw pointer. `T* p = rt::make<T>();` would
// release the only share at the end of the statement and leave p dangling, so
// it does not compile; keep the share (`auto p = rt::make<T>();`) or take the
// pointer out of it with .get() where a shorter life is meant.
template<typename T>
class Made : public Ref<T> {
public:
    explicit Made(T* ptr)
        : Ref<T>(ptr)
    {
    }
    operator T*() const& { return this->get(); }
    operator T*() const&& = delete;
};

template<typename T, typename... Args>
Made<T> make(Args&&... args)
{
    detail::setPendingClass(T::classObject());
    return Made<T>(new T(std::forward<Args>(args)...));
}

template<typename T>
T* cast(Object* object);

}
