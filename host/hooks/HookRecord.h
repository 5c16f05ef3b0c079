#pragma once

// What a replaced method needs to call through to the system.
//
// Each replaced (class, selector) has one record: the implementation the
// class itself had before the replacement, and the class's superclass. A
// call-through uses the saved implementation when there is one; when the
// class only inherited the method there is none, and the call-through asks
// the superclass for its implementation at the moment of the call, so that a
// later replacement in the superclass is seen, and a subclass instance never
// loops back into the replacement.

#include "platform/runtime/Message.h"

#include <atomic>
#include <utility>

namespace tavrin {

struct HookRecord {
    // What the hooked class itself defined before the replacement; null when
    // it only inherited the method.
    std::atomic<rt::IMP> previous { nullptr };
    // The hooked class's superclass, recorded before the replacement went in.
    std::atomic<rt::Class*> fallbackClass { nullptr };

    // The implementation a call-through reaches now.
    rt::IMP originalImplementation(rt::SEL sel) const
    {
        if (rt::IMP imp = previous.load(std::memory_order_acquire))
            return imp;
        rt::Class* fallback = fallbackClass.load(std::memory_order_acquire);
        return fallback ? fallback->lookup(sel) : nullptr;
    }
};

// Calls what the replaced method would have run, with the same receiver.
template<typename R, typename... Args, typename... Params>
R callOriginal(const HookRecord& record, const rt::Sel<R(Args...)>& sel, const rt::Object* self, Params&&... args)
{
    return rt::call(record.originalImplementation(sel.sel()), sel, self, std::forward<Params>(args)...);
}

// The call-through handed to a replacement's body, callable like the method
// it replaced: original(self, args...).
template<typename Signature>
class Original;

template<typename R, typename... Args>
class Original<R(Args...)> {
public:
    Original(const HookRecord& record, rt::SEL sel)
        : m_record(&record)
        , m_sel(sel)
    {
    }

    template<typename... Params>
    R operator()(const rt::Object* self, Params&&... args) const
    {
        return rt::invoke<R, Args...>(m_record->originalImplementation(m_sel), const_cast<rt::Object*>(self), m_sel, std::forward<Params>(args)...);
    }

    rt::SEL selector() const { return m_sel; }
    const HookRecord& record() const { return *m_record; }

private:
    const HookRecord* m_record;
    rt::SEL m_sel;
};

}
