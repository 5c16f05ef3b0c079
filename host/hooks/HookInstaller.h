#pragma once

// Replacing, adding and extending methods of system classes.
//
// installHook() follows one rule set, built on "the methods a class defines
// itself":
//   - the class is absent: nothing happens;
//   - the class defines the selector itself: its implementation is saved in
//     the record (published before the replacement goes in) and replaced;
//   - only a superclass defines it: the replacement is added to the class
//     with the superclass method's type encoding, the record's saved
//     implementation stays empty, and a call-through reaches the superclass's
//     implementation as it is at the time of the call;
//   - nobody defines it: nothing is installed.
// A replacement or added method written for another C++ signature than its
// selector's (see platform/runtime/Selector.h) is refused too, and the
// refusal is printed on standard error naming both signatures.
//
// Added methods never replace a method the class defines itself. Added
// properties are stored per object as associated values under a key unique
// to the class and property, retained; a boolean is boxed in an NSValue of
// type "B" and reads false until set, an object reads null until set.
//
// All of this runs while the library loads, before any hook can fire.

#include "HookRecord.h"

#include "platform/runtime/Associated.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace tavrin {

enum class HookResult {
    NotInstalled, // not reached: the group was not installed in this process
    Replaced, // the class's own implementation was replaced
    Added, // the class inherited the selector; the replacement was added
    MissingClass,
    MissingSelector,
    SignatureMismatch,
    UnlistedClass, // the class is not on its group's list (see HookTable.h)
    AlreadyDefined, // an added method or property that the class already defines
};

const char* hookResultName(HookResult);

HookResult installHook(rt::Class* cls, rt::SEL sel, rt::IMP replacement, HookRecord& record);

// Adds a method with its type encoding; AlreadyDefined when the class has one of its own.
HookResult addMethod(rt::Class* cls, rt::SEL sel, rt::IMP imp, std::string types);

// "setTavrinPresented:" for "tavrinPresented".
std::string setterName(std::string_view property);

// The type encoding of one C++ type, as the runtime spells it: "v" void,
// "B" bool, "i" int, "q" long long, "d" double, "@" an object or string,
// "#" a class, ":" a selector; "?" for anything else.
template<typename T>
constexpr const char* typeEncoding()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<U>)
        return "v";
    else if constexpr (std::is_same_v<U, bool>)
        return "B";
    else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, signed char>)
        return "c";
    else if constexpr (std::is_same_v<U, unsigned char>)
        return "C";
    else if constexpr (std::is_same_v<U, short>)
        return "s";
    else if constexpr (std::is_same_v<U, unsigned short>)
        return "S";
    else if constexpr (std::is_same_v<U, int>)
        return "i";
    else if constexpr (std::is_same_v<U, unsigned>)
        return "I";
    else if constexpr (std::is_same_v<U, long>)
        return "l";
    else if constexpr (std::is_same_v<U, unsigned long>)
        return "L";
    else if constexpr (std::is_same_v<U, long long>)
        return "q";
    else if constexpr (std::is_same_v<U, unsigned long long>)
        return "Q";
    else if constexpr (std::is_same_v<U, float>)
        return "f";
    else if constexpr (std::is_same_v<U, double>)
        return "d";
    else if constexpr (std::is_same_v<U, rt::Class*>)
        return "#";
    else if constexpr (std::is_same_v<U, rt::SEL>)
        return ":";
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<rt::Object, std::remove_cv_t<std::remove_pointer_t<U>>>)
        return "@";
    else if constexpr (std::is_same_v<U, std::string>)
        return "@";
    else
        return "?";
}

// "v@:@" for void(rt::Object*), and so on: result, receiver, selector, arguments.
template<typename R, typename... Args>
std::string methodTypeEncoding()
{
    std::string types = typeEncoding<R>();
    types += "@:";
    ((types += typeEncoding<Args>()), ...);
    return types;
}

// Added per-object properties. A property's storage key is an address
// unique to the class and property.
namespace property {

bool boolValue(const rt::Object* object, const void* key);
void setBoolValue(const rt::Object* object, const void* key, bool value);
rt::Object* objectValue(const rt::Object* object, const void* key);
void setObjectValue(const rt::Object* object, const void* key, rt::Object* value);

// Adds the getter (named as the property, encoding "%s@:") and the setter
// ("set…:", encoding "v@:%s") of a boolean (T = bool) or object (T = a
// pointer to an object type) property. Getter and setter have the C++
// signatures T() and void(T). AlreadyDefined when the class defines either
// itself; the other is still added.
template<typename T>
HookResult add(rt::Class* cls, std::string_view name, const void* key)
{
    static_assert(std::is_same_v<T, bool> || (std::is_pointer_v<T> && std::is_base_of_v<rt::Object, std::remove_pointer_t<T>>),
        "an added property is a bool or a pointer to an object");
    const std::string encoding = typeEncoding<T>();
    std::string getterTypes = encoding + "@:";
    std::string setterTypes = "v@:" + encoding;

    rt::IMP getter;
    rt::IMP setter;
    if constexpr (std::is_same_v<T, bool>) {
        getter = rt::keep(new rt::TypedImplementation<bool>([key](rt::Object* self, rt::SEL) { return boolValue(self, key); }));
        setter = rt::keep(new rt::TypedImplementation<void, bool>([key](rt::Object* self, rt::SEL, bool value) { setBoolValue(self, key, value); }));
    } else {
        getter = rt::keep(new rt::TypedImplementation<T>([key](rt::Object* self, rt::SEL) { return static_cast<T>(objectValue(self, key)); }));
        setter = rt::keep(new rt::TypedImplementation<void, T>([key](rt::Object* self, rt::SEL, T value) { setObjectValue(self, key, value); }));
    }
    HookResult getterResult = addMethod(cls, rt::selector(name), getter, std::move(getterTypes));
    HookResult setterResult = addMethod(cls, rt::selector(setterName(name)), setter, std::move(setterTypes));
    return getterResult == HookResult::Added && setterResult == HookResult::Added ? HookResult::Added : HookResult::AlreadyDefined;
}

}

}
