#pragma once

// Messages to objects that the platform knows by name only.
//
// The platform never links the product: it finds product classes by name and
// sends them messages. It sends them through typed selectors like any other
// message: the product's framework headers declare most of them, and the
// registry's, which no framework header declares, are declared below with
// the registry's signatures. A name has one signature in the whole process,
// so a declaration here that disagreed with the product's would stop the
// process where the second library loads, naming both.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

namespace registry {
// TavrinModuleInstanceManager's instances, and each instance's parts.
inline const rt::Sel<std::vector<rt::Ref<rt::Object>>()> sel_moduleInstances { "moduleInstances" };
inline const rt::Sel<rt::Ref<rt::Object>()> sel_metadata { "metadata" };
inline const rt::Sel<rt::Ref<rt::Object>()> sel_module { "module" };
}

namespace detail {
template<typename T>
struct IsOptional : std::false_type { };
template<typename T>
struct IsOptional<std::optional<T>> : std::true_type { };
}

// A send that tells "not implemented" from a zero answer: nothing when the
// receiver is null or does not respond to the selector, and otherwise its
// answer (an optional answer as it is).
template<typename R, typename... Args, typename... Params>
auto sendIfImplemented(const rt::Object* receiver, const rt::Sel<R(Args...)>& sel, Params&&... args)
{
    using Answer = std::conditional_t<detail::IsOptional<R>::value, R, std::optional<R>>;
    if (!rt::respondsTo(receiver, sel))
        return Answer {};
    return Answer { rt::send(receiver, sel, std::forward<Params>(args)...) };
}

// The class method `sharedInstance` of the class of that name, or null.
inline rt::Ref<rt::Object> sharedInstanceOfClassNamed(std::string_view className)
{
    return rt::send(rt::getClass(className), NSObject::sel_sharedInstance);
}

}
