#pragma once

// Method implementations are function objects that may capture state. Each
// knows the C++ signature it was written for, so a send through a typed
// selector can make sure it calls an implementation of the same shape.
// Implementations are never destroyed: a replaced one may still be running,
// or held as a hook's "original".

#include "Selector.h"

#include <functional>
#include <typeinfo>
#include <utility>

namespace rt {

class Object;

class Implementation {
public:
    explicit Implementation(const std::type_info& signature)
        : m_signature(&signature)
    {
    }
    virtual ~Implementation();

    const std::type_info& signature() const { return *m_signature; }
    bool accepts(const std::type_info& signature) const
    {
        return m_signature == &signature || *m_signature == signature;
    }

private:
    const std::type_info* m_signature;
};

using IMP = const Implementation*;

template<typename R, typename... Args>
class TypedImplementation final : public Implementation {
public:
    using Function = std::function<R(Object*, SEL, Args...)>;
    explicit TypedImplementation(Function fn)
        : Implementation(typeid(R(Args...)))
        , m_fn(std::move(fn))
    {
    }
    template<typename... Params>
    R operator()(Object* self, SEL sel, Params&&... args) const
    {
        return m_fn(self, sel, std::forward<Params>(args)...);
    }

private:
    Function m_fn;
};

// Keeps an implementation alive for the life of the process and returns it.
IMP keep(Implementation*);

template<typename R, typename... Args, typename F>
IMP implementation(const Sel<R(Args...)>&, F&& fn)
{
    return keep(new TypedImplementation<R, Args...>(std::forward<F>(fn)));
}

// An implementation that forwards to a member function of the receiver's C++ type.
template<typename T, typename R, typename... Args>
IMP implementation(const Sel<R(Args...)>& sel, R (T::*member)(Args...))
{
    return implementation(sel, [member](Object* self, SEL, Args... args) -> R {
        return (static_cast<T*>(self)->*member)(std::forward<Args>(args)...);
    });
}
template<typename T, typename R, typename... Args>
IMP implementation(const Sel<R(Args...)>& sel, R (T::*member)(Args...) const)
{
    return implementation(sel, [member](Object* self, SEL, Args... args) -> R {
        return (static_cast<const T*>(self)->*member)(std::forward<Args>(args)...);
    });
}

}
