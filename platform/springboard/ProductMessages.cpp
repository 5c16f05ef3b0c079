/*
 * Sends argument-less messages to runtime objects whose signatures are not known in advance and
 * converts the answer to a common form. Each sendFor function looks the selector up on the
 * receiver's class, then tries a fixed list of return types in order; the first type the
 * implementation accepts is invoked and its answer converted, and when none matches, or the
 * receiver or method is missing, the result is empty.
 */
#include "platform/springboard/ProductMessages.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace platform {

namespace {

rt::IMP lookUp(const rt::Object* receiver, std::string_view selector)
{
    // A null receiver has no class to search.
    if (!receiver)
        return nullptr;
    return rt::classOf(receiver)->lookup(rt::selector(selector));
}

template<typename R>
bool tryCall(rt::IMP imp, const rt::Object* receiver, std::string_view selector, R& result)
{
    // accepts checks the whole signature, a function of no arguments returning R, so a method that
    // takes arguments never matches.
    if (!imp->accepts(typeid(R())))
        return false;
    result = rt::invoke<R>(imp, const_cast<rt::Object*>(receiver), rt::selector(selector));
    return true;
}

template<typename T>
bool tryObject(rt::IMP imp, const rt::Object* receiver, std::string_view selector, rt::Ref<rt::Object>& result)
{
    // A method may answer a strong reference or a raw pointer; both become a strong reference to
    // the object.
    rt::Ref<T> strong;
    if (tryCall(imp, receiver, selector, strong)) {
        result = rt::Ref<rt::Object>(static_cast<rt::Object*>(strong.get()));
        return true;
    }
    T* raw = nullptr;
    if (tryCall(imp, receiver, selector, raw)) {
        result = rt::Ref<rt::Object>(static_cast<rt::Object*>(raw));
        return true;
    }
    return false;
}

template<typename T>
bool tryObjects(rt::IMP imp, const rt::Object* receiver, std::string_view selector, std::vector<rt::Ref<rt::Object>>& result)
{
    // Results are appended, so an attempt that fails leaves result as it was.
    std::vector<rt::Ref<T>> strong;
    if (tryCall(imp, receiver, selector, strong)) {
        for (auto& object : strong)
            result.emplace_back(static_cast<rt::Object*>(object.get()));
        return true;
    }
    std::vector<T*> raw;
    if (tryCall(imp, receiver, selector, raw)) {
        for (auto* object : raw)
            result.emplace_back(static_cast<rt::Object*>(object));
        return true;
    }
    return false;
}

template<typename N>
bool tryNumber(rt::IMP imp, const rt::Object* receiver, std::string_view selector, std::optional<double>& result)
{
    N value {};
    if (!tryCall(imp, receiver, selector, value))
        return false;
    // Integers wider than a double's 53-bit mantissa lose precision here.
    result = static_cast<double>(value);
    return true;
}

}

rt::Ref<rt::Object> sendForObject(const rt::Object* receiver, std::string_view selector)
{
    rt::IMP imp = lookUp(receiver, selector);
    rt::Ref<rt::Object> result;
    // The || chain stops at the first type that matches; a method answering any other type leaves
    // result null.
    if (imp) {
        (void)(tryObject<rt::Object>(imp, receiver, selector, result) || tryObject<NSObject>(imp, receiver, selector, result)
            || tryObject<UIView>(imp, receiver, selector, result) || tryObject<UIViewController>(imp, receiver, selector, result)
            || tryObject<UIWindow>(imp, receiver, selector, result) || tryObject<UIResponder>(imp, receiver, selector, result)
            || tryObject<UIColor>(imp, receiver, selector, result) || tryObject<UIImage>(imp, receiver, selector, result));
    }
    return result;
}

std::vector<rt::Ref<rt::Object>> sendForObjects(const rt::Object* receiver, std::string_view selector)
{
    rt::IMP imp = lookUp(receiver, selector);
    std::vector<rt::Ref<rt::Object>> result;
    // Only vectors of these four element types are recognised.
    if (imp) {
        (void)(tryObjects<rt::Object>(imp, receiver, selector, result) || tryObjects<NSObject>(imp, receiver, selector, result)
            || tryObjects<UIView>(imp, receiver, selector, result) || tryObjects<UIViewController>(imp, receiver, selector, result));
    }
    return result;
}

std::optional<std::string> sendForString(const rt::Object* receiver, std::string_view selector)
{
    rt::IMP imp = lookUp(receiver, selector);
    if (!imp)
        return std::nullopt;
    std::string text;
    // Tried in order: a string by value, an optional string, then a string by const reference,
    // which is copied.
    if (tryCall(imp, receiver, selector, text))
        return text;
    std::optional<std::string> optional;
    if (tryCall(imp, receiver, selector, optional))
        return optional;
    if (imp->accepts(typeid(const std::string&()))) {
        const auto* typed = static_cast<const rt::TypedImplementation<const std::string&>*>(imp);
        return std::string((*typed)(const_cast<rt::Object*>(receiver), rt::selector(selector)));
    }
    return std::nullopt;
}

std::optional<bool> sendForBool(const rt::Object* receiver, std::string_view selector)
{
    rt::IMP imp = lookUp(receiver, selector);
    bool value = false;
    // Only a method returning exactly bool counts; an integer answer gives nothing.
    if (imp && tryCall(imp, receiver, selector, value))
        return value;
    return std::nullopt;
}

std::optional<double> sendForNumber(const rt::Object* receiver, std::string_view selector)
{
    rt::IMP imp = lookUp(receiver, selector);
    std::optional<double> result;
    // bool is tried last, so a boolean answer reads as 0 or 1.
    if (imp) {
        (void)(tryNumber<double>(imp, receiver, selector, result) || tryNumber<float>(imp, receiver, selector, result)
            || tryNumber<long>(imp, receiver, selector, result) || tryNumber<int>(imp, receiver, selector, result)
            || tryNumber<unsigned long>(imp, receiver, selector, result) || tryNumber<long long>(imp, receiver, selector, result)
            || tryNumber<bool>(imp, receiver, selector, result));
    }
    return result;
}

rt::Ref<rt::Object> sharedInstanceOfClassNamed(std::string_view className)
{
    // The class is the receiver: if getClass yields null, lookUp answers null and so does this.
    return sendForObject(rt::getClass(className), "sharedInstance");
}

}
