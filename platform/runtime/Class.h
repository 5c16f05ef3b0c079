#pragma once

// Runtime classes.
//
// A class has a name, a superclass and a table of the methods it defines
// itself. Class objects are objects too: their class is a metaclass that
// holds the class methods, so a class method is sent to the class object
// like any message. Lookup walks the superclass chain and is cached per
// class; every change of any method table bumps a global epoch, which empties
// every cache at once, negative entries and subclasses included.
//
// Registration and method changes are safe from any thread (libraries may
// load on any thread); lookup does not lock.

#include "Implementation.h"
#include "Object.h"
#include "Protocol.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rt {

struct Method {
    SEL sel;
    IMP imp;
    std::string types;
};

class Class final : public Object {
public:
    using Factory = ObjectFactory;

    const std::string& name() const { return m_name; }
    Class* superclass() const { return m_superclass; }
    bool isMetaclass() const { return m_isMeta; }
    // The metaclass of a class; for a metaclass, its instances' class.
    Class* metaclass() const { return m_isMeta ? nullptr : isa(); }

    bool isSubclassOf(const Class* other) const;

    // Methods defined by this class itself, not inherited.
    std::vector<Method> ownMethods() const;
    const Method* ownMethod(SEL) const;

    // Adds a method unless this class already defines one for the selector.
    // An implementation of another signature than the selector's stops the
    // process, naming both (see Selector.h); check acceptsSelector() first
    // where that is an outcome to handle.
    bool addMethod(SEL, IMP, std::string types = {});
    // Sets the implementation of a method this class defines itself and
    // returns the previous one; adds the method (returning null) otherwise.
    // Signatures are checked as by addMethod().
    IMP replaceMethod(SEL, IMP, std::string types = {});

    // Lookup through the superclass chain; null when nothing answers.
    IMP lookup(SEL sel) const
    {
        const Cache* cache = m_cache.load(std::memory_order_acquire);
        if (cache && cache->epoch == s_epoch.load(std::memory_order_acquire)) {
            for (size_t i = hashOf(sel) & cache->mask;; i = (i + 1) & cache->mask) {
                const auto& entry = cache->entries[i];
                if (entry.sel == sel)
                    return entry.imp;
                if (!entry.sel)
                    break;
            }
        }
        return slowLookup(sel);
    }
    bool respondsTo(SEL sel) const { return lookup(sel) != nullptr; }

    void addProtocol(Protocol*);
    bool conformsTo(const Protocol*) const;

    // Allocates an instance of this class with the nearest C++ constructor
    // in its chain; null for classes that cannot be instantiated.
    Ref<Object> createInstance();

    // Instance variable-like storage for classes defined only at run time.
    void setFactory(Factory factory) { m_factory = factory; }

private:
    friend Class* defineClass(std::string_view, Class*, Factory);
    friend class ClassRegistry;

    struct CacheEntry {
        SEL sel { nullptr };
        IMP imp { nullptr };
    };
    struct Cache {
        uint64_t epoch;
        size_t mask;
        size_t used;
        std::vector<CacheEntry> entries;
    };

    Class(std::string name, Class* superclass, bool isMeta);
    static size_t hashOf(SEL sel) { return reinterpret_cast<uintptr_t>(sel) >> 4; }
    IMP slowLookup(SEL) const;

    std::string m_name;
    Class* m_superclass;
    bool m_isMeta;
    Factory m_factory { nullptr };
    std::unordered_map<SEL, Method> m_methods;
    std::vector<SEL> m_methodOrder;
    std::vector<Protocol*> m_protocols;
    mutable std::atomic<const Cache*> m_cache { nullptr };

    static std::atomic<uint64_t> s_epoch;
};

// Whether an implementation may be added under a selector: true when the
// selector has no signature yet (it takes the implementation's) or has the
// implementation's.
bool acceptsSelector(IMP, SEL);

// The class of that name, or null.
Class* getClass(std::string_view name);

// Registers a class (with its metaclass) under a name; returns the existing
// class when the name is taken.
Class* defineClass(std::string_view name, Class* superclass, Class::Factory factory = nullptr);

// The class object of an object: its class, or for a class object the class itself.
inline Class* classOf(const Object* object) { return object ? object->isa() : nullptr; }

bool isKindOf(const Object*, const Class*);
bool conformsTo(const Object*, const Protocol*);
bool respondsTo(const Object*, SEL);

template<typename T>
T* cast(Object* object)
{
    return isKindOf(object, T::classObject()) ? static_cast<T*>(object) : nullptr;
}

// Allocates an instance of the class and sends it "init"; null when the class
// is null or cannot be instantiated.
Ref<Object> createObject(Class*);

// Runs a registration function when the library that holds it loads.
struct ClassRegistrar {
    explicit ClassRegistrar(Class* (*classObject)()) { classObject(); }
};

namespace detail {

// The methods a class declares with RT_METHOD. Each is added to the class
// once the class is set up (after the body of RT_DEFINE_CLASS), or at once
// when it already is.
struct DeclaredMethod;
struct DeclaredMethods {
    Class* cls { nullptr };
    DeclaredMethod* first { nullptr };
    DeclaredMethod* last { nullptr };
    void declare(DeclaredMethod&);
    void classIsSetUp(Class*);
};
struct DeclaredMethod {
    DeclaredMethod(DeclaredMethods& methods, void (*add)(Class*))
        : add(add)
    {
        methods.declare(*this);
    }
    void (*add)(Class*);
    DeclaredMethod* next { nullptr };
};

// Stops the process: a class defines a selector twice.
[[noreturn]] void methodDefinedTwice(const Class*, SEL);

template<typename R, typename... Args, typename Member>
void addDeclaredMethod(Class* cls, const Sel<R(Args...)>& sel, Member member)
{
    if (!cls->addMethod(sel.sel(), implementation(sel, member)))
        methodDefinedTwice(cls, sel.sel());
}

template<typename Selector>
struct MethodTypeOf;
template<typename R, typename... Args>
struct MethodTypeOf<Sel<R(Args...)>> {
    using Type = R(Args...);
};
template<typename T>
Class::Factory factoryFor()
{
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return [] () -> Object* { return new T; };
    else
        return nullptr;
}
}

}

// Declares the runtime class of a C++ class that derives from rt::Object.
#define RT_DECLARE_CLASS(Name)                                              \
public:                                                                     \
    static ::rt::Class* classObject();                                      \
    using RuntimeSelf = Name;                                               \
    static inline constinit ::rt::detail::DeclaredMethods rt_declaredMethods {}; \
                                                                            \
private:                                                                    \
    static void setUpClass(::rt::Class* cls, ::rt::Class* meta);           \
                                                                            \
public:

// Declares a member function that implements a selector and registers it in
// the same line, so that an override cannot be written and forgotten:
//
//   RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
//
// declares `void updatePillData();`, its signature taken from the selector
// (so a definition of another shape does not compile), and adds it to the
// class as the method of that selector. Define it in the source file as any
// member function. A class that also adds the selector in its RT_DEFINE_CLASS
// body, or declares it twice, stops the process when it is set up.
#define RT_METHOD(selector, name)                                                                                     \
    ::rt::detail::MethodTypeOf<std::remove_cvref_t<decltype(selector)>>::Type name;                                   \
    static inline ::rt::detail::DeclaredMethod rt_declared_##name {                                                   \
        RuntimeSelf::rt_declaredMethods, [](::rt::Class* cls) { ::rt::detail::addDeclaredMethod(cls, selector, &RuntimeSelf::name); } \
    }

// Defines the class: registers it under its C++ name when the library loads,
// then runs the body that follows with `cls` (the class) and `meta` (its
// metaclass) to add methods and protocols.
#define RT_DEFINE_CLASS_NAMED(Name, RuntimeName, SuperclassObject)                                            \
    ::rt::Class* Name::classObject()                                                                         \
    {                                                                                                         \
        static ::rt::Class* const s_class = [] {                                                             \
            auto* cls = ::rt::defineClass(RuntimeName, SuperclassObject, ::rt::detail::factoryFor<Name>()); \
            Name::setUpClass(cls, cls->metaclass());                                                             \
            Name::rt_declaredMethods.classIsSetUp(cls);                                                          \
            return cls;                                                                                       \
        }();                                                                                                  \
        return s_class;                                                                                       \
    }                                                                                                         \
    static const ::rt::ClassRegistrar Name##_registrar(&Name::classObject);                                  \
    void Name::setUpClass([[maybe_unused]] ::rt::Class* cls, [[maybe_unused]] ::rt::Class* meta)

#define RT_DEFINE_CLASS(Name, Superclass) RT_DEFINE_CLASS_NAMED(Name, #Name, Superclass::classObject())
#define RT_DEFINE_ROOT_CLASS(Name) RT_DEFINE_CLASS_NAMED(Name, #Name, nullptr)
