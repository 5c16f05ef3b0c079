/*
 * Installs replacement and added methods on runtime classes and stores added properties as
 * associated objects. installHook walks the class chain for the selector, refuses a replacement of
 * the wrong signature, then either swaps the class's own method and saves the old one in the
 * HookRecord, or adds the replacement to a class that only inherited it. Call-throughs later read
 * that record. addMethod, setterName and the property accessors are what property::add builds on.
 */
#include "HookInstaller.h"

#include "platform/foundation/NSValue.h"

#include <cctype>
#include <cstdio>

namespace tavrin {

namespace {

// A method of another signature than its selector's is refused, and said so
// whether or not hooks are traced: every send to it would be a mistake.
bool refuseMismatch(const rt::Class* cls, rt::SEL sel, rt::IMP imp)
{
    // No refusal when the implementation accepts the selector's signature; otherwise the message
    // goes to standard error whatever the trace setting.
    if (rt::acceptsSelector(imp, sel))
        return false;
    std::fprintf(stderr, "Tavrin: not installing \"%s\" on %s: the selector is declared as %s but the replacement is %s\n",
        rt::selectorName(sel).c_str(), cls->name().c_str(), rt::signatureName(*rt::selectorSignature(sel)).c_str(),
        rt::signatureName(imp->signature()).c_str());
    return true;
}

}

// Used in trace lines; a value outside the enum prints "?".
const char* hookResultName(HookResult result)
{
    switch (result) {
    case HookResult::NotInstalled:
        return "not installed";
    case HookResult::Replaced:
        return "replaced";
    case HookResult::Added:
        return "added";
    case HookResult::MissingClass:
        return "class missing";
    case HookResult::MissingSelector:
        return "selector missing";
    case HookResult::SignatureMismatch:
        return "signature differs";
    case HookResult::UnlistedClass:
        return "class not listed for its group";
    case HookResult::AlreadyDefined:
        return "already defined";
    }
    return "?";
}

HookResult installHook(rt::Class* cls, rt::SEL sel, rt::IMP replacement, HookRecord& record)
{
    if (!cls)
        return HookResult::MissingClass;
    if (!sel || !replacement)
        return HookResult::MissingSelector;

    const rt::Class* definingClass = nullptr;
    const rt::Method* method = nullptr;
    // Stops at the nearest class that defines the selector itself, so definingClass is that class
    // whenever a method was found.
    for (const rt::Class* k = cls; k && !method; k = k->superclass()) {
        method = k->ownMethod(sel);
        definingClass = k;
    }
    if (!method)
        return HookResult::MissingSelector;
    // Checked only after the selector is found, so a missing selector is reported as
    // MissingSelector rather than as a mismatch.
    if (refuseMismatch(cls, sel, replacement))
        return HookResult::SignatureMismatch;

    // Stored in both branches; in the added case previous stays as it was, so a call-through looks
    // the selector up in this superclass at call time.
    record.fallbackClass.store(cls->superclass(), std::memory_order_release);
    if (definingClass == cls) {
        // The saved implementation is visible before the replacement can
        // run, so a call-through never finds the slot empty.
        record.previous.store(method->imp, std::memory_order_release);
        rt::IMP replaced = cls->replaceMethod(sel, replacement, method->types);
        // The record ends holding whatever replaceMethod reports it replaced.
        record.previous.store(replaced, std::memory_order_release);
        return HookResult::Replaced;
    }
    // The added method takes the inherited method's type encoding; addMethod's result is not
    // checked, so this always reports Added.
    cls->addMethod(sel, replacement, method->types);
    return HookResult::Added;
}

HookResult addMethod(rt::Class* cls, rt::SEL sel, rt::IMP imp, std::string types)
{
    if (!cls)
        return HookResult::MissingClass;
    if (refuseMismatch(cls, sel, imp))
        return HookResult::SignatureMismatch;
    // The runtime's addMethod refuses a selector the class defines itself, which becomes
    // AlreadyDefined.
    return cls->addMethod(sel, imp, std::move(types)) ? HookResult::Added : HookResult::AlreadyDefined;
}

// "tavrinPresented" gives "setTavrinPresented:"; an empty name gives "set:", because only a fourth
// character is capitalised. The unsigned char cast keeps toupper defined for bytes above 127.
std::string setterName(std::string_view property)
{
    std::string name = "set";
    name += property;
    if (name.size() > 3)
        name[3] = char(std::toupper(static_cast<unsigned char>(name[3])));
    name += ':';
    return name;
}

namespace property {

// No association, or one that is not an NSValue, reads as false.
bool boolValue(const rt::Object* object, const void* key)
{
    auto boxed = rt::getAssociatedObject(object, key);
    auto* value = rt::cast<NSValue>(boxed.get());
    return value && value->getBool();
}

void setBoolValue(const rt::Object* object, const void* key, bool value)
{
    // Copied into a bool so that exactly one byte of type "B" is boxed.
    bool byte = value;
    rt::setAssociatedObject(object, key, NSValue::valueWithBytes(&byte, "B"));
}

rt::Object* objectValue(const rt::Object* object, const void* key)
{
    // The association keeps the object alive; the getter hands out no share.
    return rt::getAssociatedObject(object, key).get();
}

// The Ref retains the value; a null value stores a null association.
void setObjectValue(const rt::Object* object, const void* key, rt::Object* value)
{
    rt::setAssociatedObject(object, key, rt::Ref<rt::Object>(value));
}

}

}
