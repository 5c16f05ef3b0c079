/*
 * Keeps the single first responder of the process in one strong reference and moves it between
 * responders. Each canBecome and canResign check goes through the runtime, so methods that
 * subclasses register for those selectors decide.
 */
#include "UIResponder.h"

namespace {

// The first responder is kept strongly: it is usually on screen, and a
// weak pointer would need a lock on every read.
rt::Ref<UIResponder>& firstResponder()
{
    // Allocated once and never freed, so the reference is never destroyed at process exit.
    static rt::Ref<UIResponder>* const s_responder = new rt::Ref<UIResponder>;
    return *s_responder;
}

}

RT_DEFINE_CLASS(UIResponder, NSObject)
{
    rt::addMethod(cls, sel_nextResponder, &UIResponder::nextResponder);
    rt::addMethod(cls, sel_canBecomeFirstResponder, &UIResponder::canBecomeFirstResponder);
    rt::addMethod(cls, sel_canResignFirstResponder, &UIResponder::canResignFirstResponder);
    rt::addMethod(cls, sel_becomeFirstResponder, &UIResponder::becomeFirstResponder);
    rt::addMethod(cls, sel_resignFirstResponder, &UIResponder::resignFirstResponder);
    rt::addMethod(cls, sel_isFirstResponder, &UIResponder::isFirstResponder);
}

UIResponder::~UIResponder() = default;

bool UIResponder::becomeFirstResponder()
{
    // Already first: succeeds without asking canBecomeFirstResponder again.
    if (firstResponder().get() == this)
        return true;
    if (!rt::send(this, sel_canBecomeFirstResponder))
        return false;
    // The current holder must agree to resign first; if it refuses, it stays first responder and
    // this call fails.
    if (rt::Ref<UIResponder> current = firstResponder()) {
        if (!rt::send(current.get(), sel_resignFirstResponder))
            return false;
    }
    firstResponder() = rt::Ref<UIResponder>(this);
    return true;
}

bool UIResponder::resignFirstResponder()
{
    if (!rt::send(this, sel_canResignFirstResponder))
        return false;
    // Succeeds whenever resigning is allowed, even when this object is not the first responder;
    // the stored reference is then left alone.
    if (firstResponder().get() == this)
        firstResponder() = nullptr;
    return true;
}

bool UIResponder::isFirstResponder() const
{
    return firstResponder().get() == this;
}

UIResponder* UIResponder::currentFirstResponder()
{
    return firstResponder().get();
}
