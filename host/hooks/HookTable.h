#pragma once

// The table of method replacements, added methods and added properties that
// the host installs into system classes when it loads.
//
// Each entry sits next to its body, in the file of the feature it belongs
// to, and names its group, its class and its selector:
//
//   // Replaces a method. The body receives the call-through first, then the
//   // receiver (as any pointer type the class is known to derive from), then
//   // the method's arguments; its signature must be the method's.
//   TAVRIN_HOOK(SpringBoard, "SBRootSceneWindow", "layoutSubviews",
//       [](const tavrin::Original<void()>& original, UIWindow* self) {
//           original(self);
//           ...
//       });
//
//   TAVRIN_HOOK(SpringBoardBelow13, "UIStatusBarWindow", "setHidden:",
//       [](const tavrin::Original<void(bool)>& original, UIWindow* self, bool) {
//           original(self, false);
//       });
//
//   // Adds a method; its type encoding follows from the C++ signature
//   // ("v@:" here, "v@:@" for one object argument).
//   TAVRIN_ADD_METHOD(SpringBoard, "SBRootSceneWindow", "deviceRotated",
//       [](UIWindow* self) { ... });
//
//   // Adds a per-object property: a getter named as the property and its
//   // "set…:" setter, with the C++ signatures T() and void(T), T being bool
//   // or a pointer to an object type. Send them through typed selectors of
//   // exactly those signatures, e.g.
//   //   rt::Sel<TavrinPillContainerViewController*()> { "pillContainerViewController" }.
//   TAVRIN_ADD_PROPERTY(SpringBoard, "SBRootSceneWindow", "pillContainerViewController",
//       TavrinPillContainerViewController*);
//   TAVRIN_ADD_PROPERTY(Notification, "NCNotificationShortLookView", "tavrinPresented", bool);
//
// Groups, and when they are installed (host start-up decides, see Startup.cpp):
//   Notification        every process, when "enable" and "enableNotifications" are on
//   SpringBoard         SpringBoard, when "enable" is on
//   SpringBoardBelow13  SpringBoard, below iOS 13.0, whatever "enable" says
//   AppBelow13          any other process below iOS 13.0, unless it is blacklisted
//   Everywhere          every process, always
//
// Within a group, classes are installed in the order of the group's class
// list (HookTable.cpp), each class's entries in the order they were linked.
// A class absent from the process is skipped silently. An entry whose class
// is not on its group's list is a mistake in the table and is not installed;
// add the class to the list in its place.
//
// Selectors and class names are written as text on purpose: entries are
// collected while the library loads, before the library's own static
// objects (typed selector constants among them) are set up, so an entry may
// only hold constants. A typed selector can still be used inside a body.
//
// Setting TAVRIN_HOOK_TRACE in the environment prints each entry's outcome to
// standard error as it is installed.

#include "HookInstaller.h"

#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace tavrin {

enum class HookGroup { Notification, SpringBoard, SpringBoardBelow13, AppBelow13, Everywhere };

const char* hookGroupName(HookGroup);

struct HookEntry {
    enum class Kind { Replace, AddMethod, AddProperty };

    HookGroup group;
    Kind kind;
    const char* className;
    // The selector, or for a property its name.
    const char* name;
    HookResult (*install)(rt::Class*, HookEntry&);
    // Replacements only.
    HookRecord* record;
    const char* file;
    int line;

    HookEntry* next { nullptr };
    HookResult result { HookResult::NotInstalled };
};

// Links an entry into the table; runs while the library loads.
void registerHookEntry(HookEntry&);
struct HookRegistrar {
    explicit HookRegistrar(HookEntry& entry) { registerHookEntry(entry); }
};

// The classes of a group in installation order.
const std::vector<std::string_view>& hookGroupClasses(HookGroup);

// Installs every entry of a group. Each group is meant to be installed once.
void installHooks(HookGroup);

// Every entry linked into the library, in link order, with its outcome.
std::vector<const HookEntry*> hookEntries();

namespace detail {

template<typename F>
struct CallTraits : CallTraits<decltype(&F::operator())> { };
template<typename C, typename R, typename... Params>
struct CallTraits<R (C::*)(Params...) const> {
    using Result = R;
    using Parameters = std::tuple<Params...>;
};

template<typename Body, typename R, typename OriginalParameter, typename Self, typename... Args>
HookResult installReplacementWith(rt::Class* cls, HookEntry& entry, std::tuple<OriginalParameter, Self, Args...>*)
{
    static_assert(std::is_same_v<std::remove_cvref_t<OriginalParameter>, Original<R(Args...)>>,
        "a replacement's first parameter is the call-through of its own signature");
    static_assert(std::is_pointer_v<Self>, "a replacement's second parameter is its receiver");
    HookRecord* record = entry.record;
    auto* imp = new rt::TypedImplementation<R, Args...>([record](rt::Object* self, rt::SEL sel, Args... args) -> R {
        return Body {}(Original<R(Args...)>(*record, sel), static_cast<Self>(self), std::forward<Args>(args)...);
    });
    return installHook(cls, rt::selector(entry.name), rt::keep(imp), *record);
}

template<typename Body>
HookResult installReplacement(rt::Class* cls, HookEntry& entry)
{
    using Traits = CallTraits<Body>;
    return installReplacementWith<Body, typename Traits::Result>(cls, entry, static_cast<typename Traits::Parameters*>(nullptr));
}

template<typename Body, typename R, typename Self, typename... Args>
HookResult addMethodWith(rt::Class* cls, HookEntry& entry, std::tuple<Self, Args...>*)
{
    static_assert(std::is_pointer_v<Self>, "an added method's first parameter is its receiver");
    auto* imp = new rt::TypedImplementation<R, Args...>([](rt::Object* self, rt::SEL, Args... args) -> R {
        return Body {}(static_cast<Self>(self), std::forward<Args>(args)...);
    });
    return addMethod(cls, rt::selector(entry.name), rt::keep(imp), methodTypeEncoding<R, Args...>());
}

template<typename Body>
HookResult installAddedMethod(rt::Class* cls, HookEntry& entry)
{
    using Traits = CallTraits<Body>;
    return addMethodWith<Body, typename Traits::Result>(cls, entry, static_cast<typename Traits::Parameters*>(nullptr));
}

template<typename T>
HookResult installAddedProperty(rt::Class* cls, HookEntry& entry)
{
    // The entry is unique to its class and property: its address is the key.
    return property::add<T>(cls, entry.name, &entry);
}

}

}

#define TAVRIN_HOOK_CONCAT2(a, b) a##b
#define TAVRIN_HOOK_CONCAT(a, b) TAVRIN_HOOK_CONCAT2(a, b)
#define TAVRIN_HOOK_UNIQUE(name) TAVRIN_HOOK_CONCAT(name, __COUNTER__)

// Entries are plain constants; only linking them into the table runs code,
// and it runs before the start-up routines (which are prioritised after it).
#define TAVRIN_HOOK_ENTRY(id, group, kind, className, name, installer, record)                                         \
    namespace {                                                                                                       \
    constinit ::tavrin::HookEntry TAVRIN_HOOK_CONCAT(id, Entry) {                                                     \
        ::tavrin::HookGroup::group, ::tavrin::HookEntry::Kind::kind, className, name, installer, record, __FILE__, __LINE__ \
    };                                                                                                                \
    __attribute__((init_priority(101))) const ::tavrin::HookRegistrar TAVRIN_HOOK_CONCAT(id, Registrar) {             \
        TAVRIN_HOOK_CONCAT(id, Entry)                                                                                 \
    };                                                                                                                \
    }

#define TAVRIN_HOOK_IMPL(id, group, className, selectorName, ...)                                                     \
    namespace {                                                                                                       \
    constexpr auto TAVRIN_HOOK_CONCAT(id, Body) = __VA_ARGS__;                                                         \
    constinit ::tavrin::HookRecord TAVRIN_HOOK_CONCAT(id, Record);                                                     \
    }                                                                                                                 \
    TAVRIN_HOOK_ENTRY(id, group, Replace, className, selectorName,                                                     \
        &::tavrin::detail::installReplacement<std::remove_const_t<decltype(TAVRIN_HOOK_CONCAT(id, Body))>>,            \
        &TAVRIN_HOOK_CONCAT(id, Record))

#define TAVRIN_ADD_METHOD_IMPL(id, group, className, selectorName, ...)                                               \
    namespace {                                                                                                       \
    constexpr auto TAVRIN_HOOK_CONCAT(id, Body) = __VA_ARGS__;                                                         \
    }                                                                                                                 \
    TAVRIN_HOOK_ENTRY(id, group, AddMethod, className, selectorName,                                                   \
        &::tavrin::detail::installAddedMethod<std::remove_const_t<decltype(TAVRIN_HOOK_CONCAT(id, Body))>>, nullptr)

#define TAVRIN_HOOK(group, className, selectorName, ...) \
    TAVRIN_HOOK_IMPL(TAVRIN_HOOK_UNIQUE(tavrinHook), group, className, selectorName, __VA_ARGS__)

#define TAVRIN_ADD_METHOD(group, className, selectorName, ...) \
    TAVRIN_ADD_METHOD_IMPL(TAVRIN_HOOK_UNIQUE(tavrinMethod), group, className, selectorName, __VA_ARGS__)

#define TAVRIN_ADD_PROPERTY(group, className, propertyName, ...)                          \
    TAVRIN_HOOK_ENTRY(TAVRIN_HOOK_UNIQUE(tavrinProperty), group, AddProperty, className, propertyName, \
        &::tavrin::detail::installAddedProperty<__VA_ARGS__>, nullptr)
