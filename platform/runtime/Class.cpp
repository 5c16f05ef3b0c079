/*
 * Keeps the runtime's classes: a global name table, per-class method tables with their insertion
 * order, protocol lists, and a per-class lookup cache rebuilt on each miss. One recursive lock
 * guards every table and cache fill, while s_epoch counts changes; adding or replacing a method
 * and defining a class each bump it, and slowLookup carries over no entries from a cache built
 * under an older epoch. Replaced caches and kept implementations go into a retired list that is
 * never freed, so a reader still holding an old pointer can use it. defineClass pairs each class
 * with a metaclass, and createObject builds an instance through the nearest factory, then sends
 * init.
 */
#include "Class.h"

#include "Message.h"
#include "NSObject.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

namespace rt {

std::atomic<uint64_t> Class::s_epoch { 1 };

namespace {

// One lock for every class table and cache fill. Method tables change only
// while libraries load and hooks install, so contention does not matter.
std::recursive_mutex& runtimeLock()
{
    // Recursive because replaceMethod calls addMethod with the lock already held.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

std::unordered_map<std::string, Class*>& classTable()
{
    static auto* table = new std::unordered_map<std::string, Class*>;
    return *table;
}

// Caches and implementations that lookups may still be reading when they are
// replaced are kept for the life of the process.
std::deque<std::unique_ptr<const void, void (*)(const void*)>>& retired()
{
    // Each entry pairs a pointer with a deleter for its real type; the list itself is never freed,
    // so nothing in it is deleted.
    static auto* list = new std::deque<std::unique_ptr<const void, void (*)(const void*)>>;
    return *list;
}

}

Implementation::~Implementation() = default;

void reportSignatureMismatch(IMP imp, SEL sel, const std::type_info& expected)
{
    std::fprintf(stderr, "runtime: \"%s\" is implemented as %s but was sent as %s\n", selectorName(sel).c_str(),
        signatureName(imp->signature()).c_str(), signatureName(expected).c_str());
    std::abort();
}

bool acceptsSelector(IMP imp, SEL sel)
{
    // A null implementation always passes; otherwise recordSignature decides for this selector.
    return !imp || recordSignature(sel, imp->signature());
}

namespace {

// A method whose implementation has another signature than its selector
// would answer zero to every send: refuse it where it is added.
void requireSignature(const Class* cls, SEL sel, IMP imp, const char* action)
{
    if (acceptsSelector(imp, sel))
        return;
    std::fprintf(stderr, "runtime: cannot %s \"%s\" of %s: the selector is declared as %s but the implementation is %s\n", action,
        selectorName(sel).c_str(), cls->name().c_str(), signatureName(*selectorSignature(sel)).c_str(),
        signatureName(imp->signature()).c_str());
    std::abort();
}

}

IMP keep(Implementation* imp)
{
    std::lock_guard guard(runtimeLock());
    // The implementation joins the retired list and is never deleted, so the IMP returned stays
    // valid for the life of the process.
    retired().emplace_back(imp, [](const void* p) { delete static_cast<const Implementation*>(p); });
    return imp;
}

void detail::DeclaredMethods::declare(DeclaredMethod& method)
{
    std::lock_guard guard(runtimeLock());
    // After classIsSetUp a declared method goes straight onto the class; before it, the method is
    // queued at the tail of an intrusive list so queued methods are added in declaration order.
    if (cls) {
        method.add(cls);
        return;
    }
    (last ? last->next : first) = &method;
    last = &method;
}

void detail::DeclaredMethods::classIsSetUp(Class* setUp)
{
    std::lock_guard guard(runtimeLock());
    // cls is set under the same lock as the walk, so a concurrent declare either queues before the
    // walk or adds directly.
    cls = setUp;
    for (DeclaredMethod* method = first; method; method = method->next)
        method->add(setUp);
}

void detail::methodDefinedTwice(const Class* cls, SEL sel)
{
    std::fprintf(stderr, "runtime: %s defines \"%s\" twice\n", cls->name().c_str(), selectorName(sel).c_str());
    std::abort();
}

Class::Class(std::string name, Class* superclass, bool isMeta)
    : m_name(std::move(name))
    , m_superclass(superclass)
    , m_isMeta(isMeta)
{
    retain();
}

bool Class::isSubclassOf(const Class* other) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

std::vector<Method> Class::ownMethods() const
{
    std::lock_guard guard(runtimeLock());
    std::vector<Method> methods;
    methods.reserve(m_methodOrder.size());
    // Copies in the order methods were first added; replacing one keeps its place.
    for (SEL sel : m_methodOrder)
        methods.push_back(m_methods.at(sel));
    return methods;
}

const Method* Class::ownMethod(SEL sel) const
{
    std::lock_guard guard(runtimeLock());
    auto it = m_methods.find(sel);
    return it == m_methods.end() ? nullptr : &it->second;
}

bool Class::addMethod(SEL sel, IMP imp, std::string types)
{
    requireSignature(this, sel, imp, "add");
    std::lock_guard guard(runtimeLock());
    // An existing selector is left untouched; replaceMethod is the way to change it.
    if (m_methods.contains(sel))
        return false;
    m_methods.emplace(sel, Method { sel, imp, std::move(types) });
    m_methodOrder.push_back(sel);
    // Any method change bumps the global epoch, so every class's cache goes stale, not only this
    // one's.
    s_epoch.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

IMP Class::replaceMethod(SEL sel, IMP imp, std::string types)
{
    requireSignature(this, sel, imp, "replace");
    std::lock_guard guard(runtimeLock());
    auto it = m_methods.find(sel);
    if (it == m_methods.end()) {
        // With no existing method this acts as an add and reports no previous implementation.
        addMethod(sel, imp, std::move(types));
        return nullptr;
    }
    IMP previous = it->second.imp;
    it->second.imp = imp;
    s_epoch.fetch_add(1, std::memory_order_acq_rel);
    return previous;
}

IMP Class::slowLookup(SEL sel) const
{
    std::lock_guard guard(runtimeLock());
    IMP found = nullptr;
    // The nearest definition up the superclass chain wins; a null result is cached too, so
    // repeated misses for the same selector stay fast.
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (auto it = cls->m_methods.find(sel); it != cls->m_methods.end()) {
            found = it->second.imp;
            break;
        }
    }

    uint64_t epoch = s_epoch.load(std::memory_order_acquire);
    const Cache* old = m_cache.load(std::memory_order_acquire);
    std::vector<CacheEntry> live;
    // Old entries carry over only when that cache was built in the current epoch; otherwise any of
    // them may be outdated and all are dropped.
    if (old && old->epoch == epoch) {
        for (const auto& entry : old->entries) {
            if (entry.sel)
                live.push_back(entry);
        }
    }
    live.push_back({ sel, found });

    // Capacity is a power of two, at least 8 and at least twice the entry count, so the table is
    // at most half full and linear probing always finds an empty slot; 4 entries give 8, 5 give
    // 16.
    size_t capacity = 8;
    while (capacity < live.size() * 2)
        capacity *= 2;
    auto* cache = new Cache { epoch, capacity - 1, live.size(), std::vector<CacheEntry>(capacity) };
    for (const auto& entry : live) {
        size_t i = hashOf(entry.sel) & cache->mask;
        while (cache->entries[i].sel)
            i = (i + 1) & cache->mask;
        cache->entries[i] = entry;
    }
    // The finished cache is published with a release store; the old one is retired, not deleted,
    // since lookups may read it without the lock.
    m_cache.store(cache, std::memory_order_release);
    if (old)
        retired().emplace_back(old, [](const void* p) { delete static_cast<const Cache*>(p); });
    return found;
}

void Class::addProtocol(Protocol* protocol)
{
    std::lock_guard guard(runtimeLock());
    m_protocols.push_back(protocol);
}

bool Class::conformsTo(const Protocol* protocol) const
{
    if (!protocol)
        return false;
    std::lock_guard guard(runtimeLock());
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        for (const Protocol* own : cls->m_protocols) {
            if (own->includes(protocol))
                return true;
        }
    }
    return false;
}

Ref<Object> Class::createInstance()
{
    if (m_isMeta)
        return nullptr;
    Factory factory = nullptr;
    // The nearest factory up the chain builds the object, so a subclass without one uses its
    // superclass's.
    for (const Class* cls = this; cls && !factory; cls = cls->m_superclass)
        factory = cls->m_factory;
    if (!factory)
        return nullptr;
    // The pending class is this one, not the class that owns the factory, and is set just before
    // the factory runs.
    detail::setPendingClass(this);
    return Ref<Object>(factory());
}

Class* getClass(std::string_view name)
{
    std::lock_guard guard(runtimeLock());
    auto& table = classTable();
    auto it = table.find(std::string(name));
    return it == table.end() ? nullptr : it->second;
}

Class* defineClass(std::string_view name, Class* superclass, Class::Factory factory)
{
    std::lock_guard guard(runtimeLock());
    auto& table = classTable();
    // Defining an existing name returns that class and ignores the superclass and factory given.
    if (auto it = table.find(std::string(name)); it != table.end())
        return it->second;

    // The root metaclass inherits from the root class, so class objects answer
    // the root's instance methods (respondsToSelector: and the like).
    Class* metaSuper = superclass ? superclass->isa() : nullptr;
    auto* meta = new Class(std::string(name), metaSuper, true);
    auto* cls = new Class(std::string(name), superclass, false);
    // Example: for B derived from root A, B's metaclass inherits from A's metaclass, A's metaclass
    // inherits from A, and the isa of every metaclass, A's own included, is A's metaclass.
    cls->m_isa = meta;
    cls->m_factory = factory;
    Class* root = cls;
    while (root->m_superclass)
        root = root->m_superclass;
    meta->m_isa = root->isa();
    if (!superclass)
        meta->m_superclass = cls;
    table.emplace(std::string(name), cls);
    Class::s_epoch.fetch_add(1, std::memory_order_acq_rel);
    return cls;
}

bool isKindOf(const Object* object, const Class* cls)
{
    // A class object's isa is a metaclass whose chain ends at the root class, so every class
    // object counts as a kind of the root class.
    return object && cls && object->isa() && object->isa()->isSubclassOf(cls);
}

bool conformsTo(const Object* object, const Protocol* protocol)
{
    if (!object || !object->isa())
        return false;
    const Class* cls = object->isa();
    // A class object conforms to what its class declares.
    if (cls->isMetaclass())
        cls = static_cast<const Class*>(object);
    return cls->conformsTo(protocol);
}

bool respondsTo(const Object* object, SEL sel)
{
    return object && object->isa() && object->isa()->respondsTo(sel);
}

Ref<Object> createObject(Class* cls)
{
    if (!cls)
        return nullptr;
    Ref<Object> instance = cls->createInstance();
    if (!instance)
        return nullptr;
    // The caller gets whatever init returns rather than the instance createInstance made.
    return Ref<Object>(send(instance.get(), NSObject::sel_init));
}

}
