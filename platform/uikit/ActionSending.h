#pragma once

// Target/action sending for gesture recognizers and controls. An action
// method may take the sender, the sender and the event, or nothing; the
// method's own signature decides which form is sent, so a target written as
// `void(UIButton*)`, `void(rt::Object*)` or `void()` all receive the action.

#include "platform/runtime/NSObject.h"

class UIEvent;

namespace platform {

namespace detail {
template<typename Sender>
bool sendActionAs(rt::IMP imp, rt::Object* target, rt::SEL action, rt::Object* sender, UIEvent* event)
{
    // A method written for one sender class never receives another.
    if constexpr (requires { Sender::classObject(); }) {
        if (!rt::isKindOf(sender, Sender::classObject()))
            return false;
    }
    if (imp->accepts(typeid(void(Sender*)))) {
        rt::invoke<void, Sender*>(imp, target, action, static_cast<Sender*>(sender));
        return true;
    }
    if (imp->accepts(typeid(void(Sender*, UIEvent*)))) {
        rt::invoke<void, Sender*, UIEvent*>(imp, target, action, static_cast<Sender*>(sender), event);
        return true;
    }
    return false;
}
}

// Sends `action` to `target` with the sender typed as the first class of
// `Senders` that the sender is and the method was written for, then as a
// plain object, then without arguments. Answers whether a method of a known
// shape was found.
template<typename... Senders>
bool sendAction(rt::Object* target, rt::SEL action, rt::Object* sender, UIEvent* event = nullptr)
{
    if (!target || !action)
        return false;
    rt::IMP imp = rt::classOf(target)->lookup(action);
    if (!imp)
        return false;
    if ((detail::sendActionAs<Senders>(imp, target, action, sender, event) || ...))
        return true;
    if (detail::sendActionAs<NSObject>(imp, target, action, sender, event)
        || detail::sendActionAs<rt::Object>(imp, target, action, sender, event))
        return true;
    if (imp->accepts(typeid(void()))) {
        rt::invoke<void>(imp, target, action);
        return true;
    }
    return false;
}

}
