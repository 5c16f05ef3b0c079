#pragma once

// Message send.
//
//   rt::send(view, UIView::sel_setFrame, frame);
//
// looks the selector up in the receiver's class chain and calls what it
// finds. A send to null does nothing and answers the zero value of the
// result type (false, 0, an empty value, null), and so does a send that no
// method answers. Every method of a selector has the selector's one
// signature (the runtime refuses any other where it is added), so a send
// always finds a method of its own shape.

#include "Class.h"

#include <type_traits>

namespace rt {

// A method was found but written for another signature than the send's:
// reported on standard error, naming both, and the process stops. Methods are
// checked where they are added, so only a call of a saved implementation
// through the wrong selector can get here.
[[noreturn]] void reportSignatureMismatch(IMP, SEL, const std::type_info& expected);

template<typename R>
inline R zeroValue()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R {};
}

template<typename R, typename... Args>
inline R invoke(IMP imp, Object* self, SEL sel, std::type_identity_t<Args>... args)
{
    if (!imp)
        return zeroValue<R>();
    if (!imp->accepts(typeid(R(Args...)))) [[unlikely]]
        reportSignatureMismatch(imp, sel, typeid(R(Args...)));
    return (*static_cast<const TypedImplementation<R, Args...>*>(imp))(self, sel, std::forward<Args>(args)...);
}

// Calls a saved implementation (a hook's original) with a typed selector.
template<typename R, typename... Args, typename... Params>
inline R call(IMP imp, const Sel<R(Args...)>& sel, const Object* self, Params&&... args)
{
    if (!imp)
        return zeroValue<R>();
    if (!imp->accepts(typeid(R(Args...)))) [[unlikely]]
        reportSignatureMismatch(imp, sel.sel(), typeid(R(Args...)));
    return (*static_cast<const TypedImplementation<R, Args...>*>(imp))(const_cast<Object*>(self), sel.sel(), std::forward<Params>(args)...);
}

template<typename R, typename... Args, typename... Params>
inline R send(const Object* self, const Sel<R(Args...)>& sel, Params&&... args)
{
    if (!self)
        return zeroValue<R>();
    return call(self->isa()->lookup(sel.sel()), sel, self, std::forward<Params>(args)...);
}

// Sends to the implementation that the superclass of `definingClass` has,
// the way a method calls its superclass's version of itself.
template<typename R, typename... Args, typename... Params>
inline R sendSuper(const Object* self, const Class* definingClass, const Sel<R(Args...)>& sel, Params&&... args)
{
    if (!self || !definingClass || !definingClass->superclass())
        return zeroValue<R>();
    return call(definingClass->superclass()->lookup(sel.sel()), sel, self, std::forward<Params>(args)...);
}

// Adds a method to a class from a typed selector and a callable or member function.
template<typename R, typename... Args, typename F>
bool addMethod(Class* cls, const Sel<R(Args...)>& sel, F&& fn, std::string types = {})
{
    return cls->addMethod(sel.sel(), implementation(sel, std::forward<F>(fn)), std::move(types));
}

}
