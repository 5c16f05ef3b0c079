#pragma once

// Ownership for runtime objects.
//
// Every runtime object carries an intrusive reference count. Ref<T> owns one
// share; Weak<T> observes an object without keeping it alive and reads null
// once the object is gone (used for back-pointers such as a view's superview).
// Counts are atomic, so shares may be passed between threads, and Weak::lock()
// may race with the release of the last share on another thread: it answers
// the object with a new share, or null, and never touches freed memory. The
// objects themselves are not thread-safe unless their class says so.
//
// A raw pointer never becomes a share by itself: taking one is written out at
// the call site as `rt::Ref<T>(ptr)`, which retains, or as `Ref<T>::adopt(ptr)`
// for a share the caller already holds (one given up with leak()). Neither a
// return, an argument nor an assignment turns a `T*` into a `Ref<T>` silently.
// Shares pass freely between Refs, and a `Ref<Derived>` converts to a
// `Ref<Base>`. Weak<T> may still be made or assigned from a raw pointer, since
// it only observes.

#include <atomic>
#include <cstddef>
#include <utility>

namespace rt {

class Object;

template<typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    explicit Ref(T* ptr)
        : m_ptr(ptr)
    {
        if (m_ptr)
            m_ptr->retain();
    }
    Ref(const Ref& other)
        : Ref(other.m_ptr)
    {
    }
    Ref(Ref&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    template<typename U>
    Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get()))
    {
    }
    template<typename U>
    Ref(Ref<U>&& other) noexcept
        : m_ptr(static_cast<T*>(other.leak()))
    {
    }
    ~Ref() { reset(); }

    // Takes over a share the caller already holds, without retaining again.
    [[nodiscard]] static Ref adopt(T* ptr)
    {
        Ref ref;
        ref.m_ptr = ptr;
        return ref;
    }

    Ref& operator=(const Ref& other)
    {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        if (auto* ptr = std::exchange(m_ptr, nullptr))
            ptr->release();
    }
    void swap(Ref& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    // Gives up the share without releasing it; the caller takes it over.
    T* leak() { return std::exchange(m_ptr, nullptr); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }

private:
    T* m_ptr { nullptr };
};

template<typename T, typename U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }
template<typename T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.get() == nullptr; }

// Shared block that outlives its object so that weak references can tell
// whether the object still exists. Its lock is held by the object's last
// release while it clears `object`, and by a weak reference while it reads
// `object` and tries to take a share, so the two never overlap: the object is
// freed only once no weak reference can be looking at it.
struct WeakControl {
    explicit WeakControl(Object* target)
        : object(target)
    {
    }
    std::atomic<Object*> object;
    std::atomic<int> count { 1 };
    std::atomic<bool> locked { false };
    void retain() { count.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    void lock();
    void unlock() { locked.store(false, std::memory_order_release); }
};

WeakControl* weakControlOf(const Object*);
// The object of a weak reference with a new share taken, or null once it is
// being freed; thread-safe.
Object* retainWeakObject(WeakControl*);

template<typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* ptr) { assign(ptr); }
    Weak(const Ref<T>& ref) { assign(ref.get()); }
    Weak(const Weak& other) { copyFrom(other); }
    Weak& operator=(const Weak& other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    Weak& operator=(T* ptr)
    {
        clear();
        assign(ptr);
        return *this;
    }
    ~Weak() { clear(); }

    // A strong share of the object, or null when it has been destroyed.
    Ref<T> lock() const
    {
        if (!m_control || !retainWeakObject(m_control))
            return nullptr;
        return Ref<T>::adopt(m_ptr);
    }
    // The object without taking a share; null once it is gone. Only for
    // single-threaded use, where the object cannot die between check and use.
    T* get() const
    {
        return (m_control && m_control->object.load(std::memory_order_acquire)) ? m_ptr : nullptr;
    }

private:
    void assign(T* ptr)
    {
        if (!ptr)
            return;
        m_ptr = ptr;
        m_control = weakControlOf(ptr);
        m_control->retain();
    }
    void copyFrom(const Weak& other)
    {
        m_ptr = other.m_ptr;
        m_control = other.m_control;
        if (m_control)
            m_control->retain();
    }
    void clear()
    {
        if (m_control)
            m_control->release();
        m_control = nullptr;
        m_ptr = nullptr;
    }

    T* m_ptr { nullptr };
    mutable WeakControl* m_control { nullptr };
};

}
