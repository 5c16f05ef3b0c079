#pragma once

// The root class. Every class of the platform and of the product descends
// from it; its methods are the ones the system sends to any object.

#include "Message.h"

class NSObject : public rt::Object {
    RT_DECLARE_CLASS(NSObject)
public:
    static inline const rt::Sel<rt::Object*()> sel_init { "init" };
    static inline const rt::Sel<bool(rt::SEL)> sel_respondsToSelector { "respondsToSelector:" };
    static inline const rt::Sel<bool(rt::Class*)> sel_isKindOfClass { "isKindOfClass:" };
    static inline const rt::Sel<bool(rt::Protocol*)> sel_conformsToProtocol { "conformsToProtocol:" };
    static inline const rt::Sel<bool(rt::Object*)> sel_isEqual { "isEqual:" };
    static inline const rt::Sel<rt::Class*()> sel_class { "class" };
    static inline const rt::Sel<std::string()> sel_description { "description" };
    // The class method by which a class hands out its one shared instance;
    // the answer is of the receiving class (cast it where the class is needed).
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel_sharedInstance { "sharedInstance" };

    NSObject() = default;
    ~NSObject() override;

    rt::Object* init() { return this; }
    bool respondsToSelector(rt::SEL sel) const { return rt::respondsTo(this, sel); }
    bool isKindOfClass(rt::Class* cls) const { return rt::isKindOf(this, cls); }
    bool conformsToProtocol(rt::Protocol* protocol) const { return rt::conformsTo(this, protocol); }
    bool isEqual(rt::Object* other) const { return other == this; }
    rt::Class* objectClass() const { return isa(); }
    std::string description() const;
};

// Creates an object of a C++ class and sends it "init", the way alloc/init does.
template<typename T>
rt::Ref<T> create()
{
    rt::Ref<T> object = rt::make<T>();
    rt::send(object.get(), NSObject::sel_init);
    return object;
}
