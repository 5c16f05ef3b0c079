/*
 * Exercises the object runtime through three small classes: Animal registers instance methods, a
 * class method on its metaclass and the protocol "Noisy"; Dog overrides one of them; Parrot
 * declares its methods with RT_METHOD. The tests reach methods only through typed selectors and
 * rt::send, so they cover lookup by class name, dispatch up the superclass chain, zero answers for
 * null receivers and unknown selectors, the rule of one signature per selector name, and
 * replacement seen through subclass caches. The last two tests follow weak references and
 * associated values as shares are dropped. Runtime state is shared across tests: from the protocol
 * test on, Noisy adopts BaseProto.
 */
#include "platform/runtime/Associated.h"
#include "platform/runtime/NSObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

class Animal : public NSObject {
    RT_DECLARE_CLASS(Animal)
public:
    // Each typed selector fixes the signature of its name for the whole process; the death test
    // below relies on "sound" and "add:to:" being declared here first.
    static inline const rt::Sel<std::string()> sel_sound { "sound" };
    static inline const rt::Sel<int(int, int)> sel_add { "add:to:" };
    // Registered on meta below, so the class object answers it and instances do not.
    static inline const rt::Sel<rt::Object*()> sel_shared { "sharedAnimal" };
    std::string sound() const { return "..."; }
    int add(int a, int b) { return a + b + m_bias; }
    // Added into every sum add answers; the race test sets it to 7 and reads it back through
    // locked weak references to see that the object it reached still holds it.
    int m_bias { 0 };
};

class Dog : public Animal {
    RT_DECLARE_CLASS(Dog)
public:
    // This hides Animal::sound rather than overriding it; sends reach it only because Dog
    // registers it under sel_sound.
    std::string sound() const { return "woof"; }
};

// Declares its methods and registers them in one step.
class Parrot : public Animal {
    RT_DECLARE_CLASS(Parrot)
public:
    static inline const rt::Sel<std::string(std::string)> sel_repeat { "repeat:" };
    // Registers Parrot's own sound under the inherited selector, so ownMethod finds it on Parrot
    // itself and not through Animal.
    RT_METHOD(Animal::sel_sound, sound);
    RT_METHOD(sel_repeat, repeat);
};

// The block gets cls and meta; methods added to meta answer messages sent to the class object.
RT_DEFINE_CLASS(Animal, NSObject)
{
    rt::addMethod(cls, sel_sound, &Animal::sound);
    rt::addMethod(cls, sel_add, &Animal::add);
    // Lambda implementations take the receiver and the selector first, then the selector's
    // arguments.
    rt::addMethod(meta, sel_shared, [](rt::Object*, rt::SEL) -> rt::Object* { return nullptr; });
    cls->addProtocol(rt::protocol("Noisy"));
}

RT_DEFINE_CLASS(Dog, Animal)
{
    rt::addMethod(cls, sel_sound, &Dog::sound);
}

// Left empty: RT_METHOD has already registered Parrot's methods, and registering one again stops
// the process, as the next test shows.
RT_DEFINE_CLASS(Parrot, Animal)
{
}

// A raw pointer becomes a share only where the caller writes rt::Ref<T>(ptr).
static_assert(!std::is_convertible_v<Dog*, rt::Ref<Dog>> && !std::is_assignable_v<rt::Ref<Dog>&, Dog*>);

std::string Parrot::sound() { return "squawk"; }
std::string Parrot::repeat(std::string words) { return words + " " + words; }

TEST(Runtime, DeclaredMethodsAreRegisteredWithTheirClass)
{
    auto parrot = create<Parrot>();
    EXPECT_EQ(rt::send(parrot, Animal::sel_sound), "squawk");
    EXPECT_EQ(rt::send(parrot, Parrot::sel_repeat, std::string("hello")), "hello hello");
    EXPECT_NE(Parrot::classObject()->ownMethod(Animal::sel_sound), nullptr);
    // Animal has no repeat:, so the send answers a default-constructed std::string, which is
    // empty.
    EXPECT_EQ(rt::send(create<Animal>(), Parrot::sel_repeat, std::string("hello")), "");
    // A class that registers a declared method again is a mistake that stops the process.
    EXPECT_DEATH(rt::detail::addDeclaredMethod(Parrot::classObject(), Animal::sel_sound, &Parrot::sound), "Parrot defines \"sound\" twice");
}

TEST(Runtime, ClassesAreFoundByNameWithTheirChain)
{
    EXPECT_EQ(rt::getClass("Dog"), Dog::classObject());
    EXPECT_EQ(rt::getClass("Dog")->superclass(), Animal::classObject());
    EXPECT_EQ(rt::getClass("NoSuchClass"), nullptr);
    auto dog = create<Dog>();
    EXPECT_EQ(dog->isa(), Dog::classObject());
    EXPECT_TRUE(rt::isKindOf(dog, Animal::classObject()));
    EXPECT_FALSE(rt::isKindOf(create<Animal>(), Dog::classObject()));
}

TEST(Runtime, SendsDispatchThroughTheChainAndNullAnswersZero)
{
    auto dog = create<Dog>();
    auto animal = create<Animal>();
    EXPECT_EQ(rt::send(dog, Animal::sel_sound), "woof");
    EXPECT_EQ(rt::send(animal, Animal::sel_sound), "...");
    // Dog has no add of its own, so lookup climbs to Animal: 2 + 3 + m_bias 0 gives 5.
    EXPECT_EQ(rt::send(dog, Animal::sel_add, 2, 3), 5);
    Dog* none = nullptr;
    // A null receiver gets the value-initialised result of the selector's return type: "" for
    // std::string, 0 for int.
    EXPECT_EQ(rt::send(none, Animal::sel_sound), "");
    EXPECT_EQ(rt::send(none, Animal::sel_add, 2, 3), 0);
    // A selector that nothing implements answers zero too.
    static const rt::Sel<int()> sel_legs { "legs" };
    // A selector returning rt::Ref answers an empty Ref, which compares equal to nullptr.
    static const rt::Sel<rt::Ref<rt::Object>()> sel_owner { "owner" };
    EXPECT_EQ(rt::send(dog, sel_legs), 0);
    EXPECT_EQ(rt::send(dog, sel_owner), nullptr);
    // respondsToSelector: searches the whole chain, so Dog answers yes for "sound" and no for
    // "bark", which nothing registers.
    EXPECT_TRUE(rt::send(dog, NSObject::sel_respondsToSelector, rt::selector("sound")));
    EXPECT_FALSE(rt::send(dog, NSObject::sel_respondsToSelector, rt::selector("bark")));
}

// A name has one signature in the whole process: a second declaration, or a
// method written for another signature, stops the process naming both.
TEST(RuntimeDeathTest, AnotherSignatureForANameStopsTheProcessNamingBoth)
{
    // The second declaration dies inside EXPECT_DEATH's child, so the parent process keeps only
    // the first.
    EXPECT_DEATH(rt::Sel<int()> { "sound" }, "\"sound\" is declared as std::string \\(\\) and again as int \\(\\)");
    EXPECT_DEATH(rt::Sel<int(int, double)> { "add:to:" }, "\"add:to:\" is declared as int \\(int, int\\) and again as int \\(int, double\\)");

    // Its implementation takes no arguments and returns int, so its signature is int () and
    // clashes with the std::string () of "sound".
    rt::IMP counting = rt::keep(new rt::TypedImplementation<int>([](rt::Object*, rt::SEL) { return 4; }));
    EXPECT_DEATH(Dog::classObject()->addMethod(Animal::sel_sound, counting),
        "cannot add \"sound\" of Dog: the selector is declared as std::string \\(\\) but the implementation is int \\(\\)");
    EXPECT_DEATH(Dog::classObject()->replaceMethod(Animal::sel_sound, counting),
        "cannot replace \"sound\" of Dog: the selector is declared as std::string \\(\\) but the implementation is int \\(\\)");

    // A method added under a name no typed selector has declared yet gives
    // the name its signature.
    rt::Class* cls = rt::defineClass("Tortoise", Animal::classObject());
    // "legCount" has no typed selector yet, so this add succeeds and fixes the name to int ().
    EXPECT_TRUE(cls->addMethod(rt::selector("legCount"), counting));
    EXPECT_DEATH(rt::Sel<double()> { "legCount" }, "\"legCount\" is declared as int \\(\\) and again as double \\(\\)");
    static const rt::Sel<int()> sel_legCount { "legCount" };
    // The matching declaration is accepted, and the send reaches the lambda, which answers 4.
    EXPECT_EQ(rt::send(rt::createObject(cls), sel_legCount), 4);
}

TEST(Runtime, ClassMethodsLiveOnTheMetaclass)
{
    // A class object looks methods up along the metaclass chain, so Dog's class inherits
    // sharedAnimal from Animal's metaclass while a Dog instance does not.
    EXPECT_TRUE(rt::respondsTo(Dog::classObject(), Animal::sel_shared));
    EXPECT_FALSE(rt::respondsTo(create<Dog>(), Animal::sel_shared));
    // The class object answers respondsToSelector: as well, so that selector is reachable along
    // the metaclass chain too.
    EXPECT_TRUE(rt::respondsTo(Dog::classObject(), NSObject::sel_respondsToSelector));
    EXPECT_TRUE(rt::conformsTo(Dog::classObject(), rt::protocol("Noisy")));
}

TEST(Runtime, ProtocolsAreInheritedThroughClassesAndProtocols)
{
    auto* base = rt::protocol("BaseProto");
    // Adoption added after Animal was defined still counts for Dog and its instances, through
    // Noisy.
    rt::protocol("Noisy")->adopt(base);
    EXPECT_TRUE(rt::conformsTo(create<Dog>(), rt::protocol("Noisy")));
    EXPECT_TRUE(rt::conformsTo(create<Dog>(), base));
    EXPECT_FALSE(rt::conformsTo(create<NSObject>(), base));
}

TEST(Runtime, AddNeverReplacesAndReplaceTakesEffectEverywhere)
{
    auto* cls = rt::defineClass("Puppy", Dog::classObject());
    auto puppy = rt::createObject(cls);
    ASSERT_TRUE(puppy);
    EXPECT_EQ(rt::send(puppy, Animal::sel_sound), "woof");
    // addMethod answers false and leaves the method as it was, because Dog already has its own
    // "sound".
    EXPECT_FALSE(rt::addMethod(Dog::classObject(), Animal::sel_sound, [](rt::Object*, rt::SEL) { return std::string("x"); }));
    // replaceMethod answers the implementation it displaced; putting it back at the end leaves Dog
    // saying "woof" for later tests.
    auto previous = Dog::classObject()->replaceMethod(Animal::sel_sound,
        rt::implementation(Animal::sel_sound, [](rt::Object*, rt::SEL) { return std::string("yip"); }));
    // The cache of the subclass learns of the change.
    EXPECT_EQ(rt::send(puppy, Animal::sel_sound), "yip");
    Dog::classObject()->replaceMethod(Animal::sel_sound, previous);
    EXPECT_EQ(rt::send(puppy, Animal::sel_sound), "woof");
}

TEST(Runtime, WeakReferencesAndAssociatedValues)
{
    // Only the address of key is used as the association key.
    static char key;
    rt::Weak<Animal> weak;
    rt::Ref<NSObject> value = create<NSObject>();
    {
        auto animal = create<Animal>();
        weak = animal.get();
        EXPECT_EQ(weak.lock(), animal);
        EXPECT_EQ(rt::getAssociatedObject(animal, &key), nullptr);
        rt::setAssociatedObject(animal, &key, value);
        EXPECT_EQ(rt::getAssociatedObject(animal, &key), value);
        // Two shares of value: the local Ref and the one the association holds.
        EXPECT_EQ(value->retainCount(), 2);
    }
    EXPECT_EQ(weak.lock(), nullptr);
    // Dropping animal's last share clears its weak references and releases what it held by
    // association.
    EXPECT_EQ(value->retainCount(), 1);
}

// A background thread locking weak references while this thread drops the
// last shares: each lock answers the live object or null, and never reads an
// object that is being freed (the sanitizer build checks the latter).
TEST(Runtime, WeakLockRacesTheLastReleaseSafely)
{
    constexpr int rounds = 100000;
    std::vector<rt::Ref<Animal>> animals;
    std::vector<rt::Weak<Animal>> weaks;
    for (int round = 0; round < rounds; ++round) {
        animals.push_back(create<Animal>());
        animals.back()->m_bias = 7;
        // Each weak reference is made while its animal is still shared, so every lock begins by
        // answering the object.
        weaks.emplace_back(animals.back());
    }
    std::atomic<int> locking { -1 };
    std::atomic<int> wrong { 0 };
    std::thread locker([&] {
        for (int round = 0; round < rounds; ++round) {
            // Publishes the round before locking, and the main thread waits for it, so each last
            // release happens while this loop is locking.
            locking.store(round, std::memory_order_release);
            // Keeps locking until lock answers null, which it does once the main thread's release
            // of this round's animal has taken effect.
            while (auto locked = weaks[round].lock()) {
                if (locked->m_bias != 7)
                    wrong.fetch_add(1);
            }
        }
    });
    for (int round = 0; round < rounds; ++round) {
        while (locking.load(std::memory_order_acquire) < round)
            std::this_thread::yield();
        // Drops the last share while the locker may be inside lock for the same object.
        animals[round] = nullptr;
    }
    locker.join();
    EXPECT_EQ(wrong.load(), 0);
    // Once every share is gone, each weak reference locks to null.
    EXPECT_TRUE(std::all_of(weaks.begin(), weaks.end(), [](const auto& weak) { return !weak.lock(); }));
}

}
