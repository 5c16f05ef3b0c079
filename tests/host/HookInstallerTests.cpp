/*
 * Tests for installing method hooks, added methods and added properties on runtime classes. Each
 * test builds uniquely named classes through freshClass, so hooks from one test never land on
 * another test's classes. A replacement reaches the code it replaced through a HookRecord.
 * installHook fills that record with the class's own previous IMP when it replaces a method, or
 * with the superclass to search when it adds one. Records are static because the replacement
 * lambdas capture them by reference and stay installed on the class after the test returns.
 */
#include "host/hooks/HookInstaller.h"

#include "platform/runtime/NSObject.h"

#include <gtest/gtest.h>

namespace {

using tavrin::HookRecord;
using tavrin::HookResult;

// The signatures typed into these selectors are what installHook and addMethod compare a
// replacement against, as the SignatureMismatch case below shows.
const rt::Sel<std::string()> sel_describe { "describe" };
const rt::Sel<int(int)> sel_twice { "twice:" };

// Goes through the record, so the result is either the replaced IMP or whatever the fallback class
// answers when the call is made.
std::string describeOriginal(const HookRecord& record, const rt::Object* self)
{
    return tavrin::callOriginal(record, sel_describe, self);
}

rt::IMP describing(std::string text)
{
    // The text is captured by value, so the IMP keeps its own copy after the argument is gone.
    return rt::implementation(sel_describe, [text](rt::Object*, rt::SEL) { return text; });
}

// A replacement that wraps whatever its call-through answers.
rt::IMP wrapping(const HookRecord& record, std::string name)
{
    // The record is captured by reference and must outlive the installed method; name is copied.
    return rt::implementation(sel_describe, [&record, name](rt::Object* self, rt::SEL) {
        return name + "(" + describeOriginal(record, self) + ")";
    });
}

// Each test gets classes of its own, so that no test sees another's hooks.
rt::Class* freshClass(const std::string& name, rt::Class* superclass)
{
    // Appends a counter, so two calls with "Base" give names such as "Base1" and "Base2". Messages
    // found later by substring, like "on Lonely", still match.
    static int serial = 0;
    return rt::defineClass(name + std::to_string(++serial), superclass);
}

// Sends to a new instance on each call, so every answer reflects the class's methods at that
// moment.
std::string describe(rt::Class* cls)
{
    return rt::send(rt::createObject(cls), sel_describe);
}

TEST(HookInstaller, OwnMethodIsReplacedAndChainsToThePreviousOne)
{
    rt::Class* base = freshClass("Base", NSObject::classObject());
    rt::addMethod(base, sel_describe, [](rt::Object*, rt::SEL) { return std::string("base"); }, "@@:");
    // Taken before hooking, so the record's previous can be compared with it.
    rt::IMP original = base->ownMethod(sel_describe)->imp;

    static HookRecord first;
    EXPECT_EQ(tavrin::installHook(base, sel_describe, wrapping(first, "first"), first), HookResult::Replaced);
    // On a replacement, the record keeps the class's own old IMP, and the fallback is the
    // superclass.
    EXPECT_EQ(first.previous.load(), original);
    EXPECT_EQ(first.fallbackClass.load(), NSObject::classObject());
    EXPECT_EQ(base->ownMethod(sel_describe)->types, "@@:");
    EXPECT_EQ(describe(base), "first(base)");

    // A second replacement of the same method chains through the first.
    static HookRecord second;
    EXPECT_EQ(tavrin::installHook(base, sel_describe, wrapping(second, "second"), second), HookResult::Replaced);
    // The second record's previous is the first wrapper, which in turn calls "base", giving the
    // nested string.
    EXPECT_EQ(describe(base), "second(first(base))");
}

TEST(HookInstaller, InheritedMethodCallsTheSuperclassAsItIsAtCallTime)
{
    rt::Class* base = freshClass("Base", NSObject::classObject());
    rt::Class* derived = freshClass("Derived", base);
    rt::Class* leaf = freshClass("Leaf", derived);
    rt::addMethod(base, sel_describe, [](rt::Object*, rt::SEL) { return std::string("base"); }, "@@:");

    static HookRecord derivedHook;
    // The derived class has no method of its own, so the hook is added. With no previous IMP, the
    // call-through has to use the fallback class.
    EXPECT_EQ(tavrin::installHook(derived, sel_describe, wrapping(derivedHook, "derived"), derivedHook), HookResult::Added);
    EXPECT_EQ(derivedHook.previous.load(), nullptr);
    EXPECT_EQ(derivedHook.fallbackClass.load(), base);
    ASSERT_NE(derived->ownMethod(sel_describe), nullptr);
    EXPECT_EQ(derived->ownMethod(sel_describe)->types, "@@:");
    EXPECT_EQ(describe(derived), "derived(base)");
    // A subclass instance goes through the hook once, not round and round.
    EXPECT_EQ(describe(leaf), "derived(base)");
    // The added method lives only on the derived class, so the base class answers unchanged.
    EXPECT_EQ(describe(base), "base");

    // The superclass hooked afterwards: the call-through sees it.
    static HookRecord baseHook;
    EXPECT_EQ(tavrin::installHook(base, sel_describe, wrapping(baseHook, "baseHook"), baseHook), HookResult::Replaced);
    // The fallback is searched when the call is made, so the base hook installed after the derived
    // one still sits in the chain.
    EXPECT_EQ(describe(derived), "derived(baseHook(base))");
    EXPECT_EQ(describe(leaf), "derived(baseHook(base))");

    // So does a method the superclass's own superclass gains later.
    rt::Class* top = freshClass("Top", NSObject::classObject());
    rt::Class* middle = freshClass("Middle", top);
    rt::Class* bottom = freshClass("Bottom", middle);
    rt::addMethod(top, sel_describe, [](rt::Object*, rt::SEL) { return std::string("top"); }, "@@:");
    static HookRecord bottomHook;
    EXPECT_EQ(tavrin::installHook(bottom, sel_describe, wrapping(bottomHook, "bottom"), bottomHook), HookResult::Added);
    // Bottom's hook was added with middle as its fallback. At this point the lookup climbs from
    // middle to top.
    EXPECT_EQ(describe(bottom), "bottom(top)");
    rt::addMethod(middle, sel_describe, [](rt::Object*, rt::SEL) { return std::string("middle"); }, "@@:");
    // Once middle gains its own method, the same hook finds it without being reinstalled.
    EXPECT_EQ(describe(bottom), "bottom(middle)");
}

TEST(HookInstaller, ArgumentsAndResultsPassThroughTheCallThrough)
{
    rt::Class* base = freshClass("Base", NSObject::classObject());
    rt::Class* derived = freshClass("Derived", base);
    rt::addMethod(base, sel_twice, [](rt::Object*, rt::SEL, int value) { return value * 2; }, "i@:i");
    static HookRecord record;
    auto plusOne = rt::implementation(sel_twice, [](rt::Object* self, rt::SEL, int value) {
        // A typed call-through. Sending 4 makes the hook pass 5 on, and the base doubles it to 10.
        return tavrin::Original<int(int)>(record, sel_twice)(self, value + 1);
    });
    EXPECT_EQ(tavrin::installHook(derived, sel_twice, plusOne, record), HookResult::Added);
    EXPECT_EQ(rt::send(rt::createObject(derived), sel_twice, 4), 10);
    EXPECT_EQ(derived->ownMethod(sel_twice)->types, "i@:i");
}

TEST(HookInstaller, NothingIsInstalledWithoutClassSelectorOrMatchingSignature)
{
    static HookRecord record;
    EXPECT_EQ(tavrin::installHook(nullptr, sel_describe, describing("x"), record), HookResult::MissingClass);
    // A class looked up by an unknown name fails the same way as a null class.
    EXPECT_EQ(tavrin::installHook(rt::getClass("NoSuchClassAnywhere"), sel_describe, describing("x"), record), HookResult::MissingClass);

    rt::Class* lonely = freshClass("Lonely", NSObject::classObject());
    // Neither the class nor its ancestors answer describe, so nothing is added and instances still
    // do not respond to it.
    EXPECT_EQ(tavrin::installHook(lonely, sel_describe, describing("x"), record), HookResult::MissingSelector);
    EXPECT_EQ(lonely->ownMethod(sel_describe), nullptr);
    EXPECT_FALSE(rt::respondsTo(rt::createObject(lonely), sel_describe));

    // A replacement or an added method written for another signature than
    // the selector's is refused, and the refusal names both.
    rt::addMethod(lonely, sel_describe, [](rt::Object*, rt::SEL) { return std::string("lonely"); });
    // Returns int, while sel_describe is declared to return std::string, so the signatures
    // disagree.
    rt::IMP wrong = rt::keep(new rt::TypedImplementation<int>([](rt::Object*, rt::SEL) { return 1; }));
    // Stderr is captured so the refusal messages can be checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(tavrin::installHook(lonely, sel_describe, wrong, record), HookResult::SignatureMismatch);
    EXPECT_EQ(tavrin::addMethod(freshClass("Empty", NSObject::classObject()), sel_describe, wrong, "i@:"), HookResult::SignatureMismatch);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"describe\" on Lonely"), std::string::npos) << said;
    EXPECT_NE(said.find("declared as std::string () but the replacement is int ()"), std::string::npos) << said;
    EXPECT_NE(said.find("\"describe\" on Empty"), std::string::npos) << said;
    EXPECT_EQ(describe(lonely), "lonely");
    // A refused install leaves the record untouched.
    EXPECT_EQ(record.previous.load(), nullptr);
}

TEST(HookInstaller, AddedMethodsCarryTheirEncodingAndNeverReplace)
{
    // The return type's code comes first, then "@:" for self and the selector, then one code per
    // argument. For example, bool, double, int and long long give B, @:, d, i, q.
    EXPECT_EQ((tavrin::methodTypeEncoding<void>()), "v@:");
    EXPECT_EQ((tavrin::methodTypeEncoding<void, rt::Object*>()), "v@:@");
    EXPECT_EQ((tavrin::methodTypeEncoding<bool, double, int, long long>()), "B@:diq");
    EXPECT_EQ((tavrin::methodTypeEncoding<rt::Class*, rt::SEL, std::string>()), "#@::@");

    rt::Class* cls = freshClass("Host", NSObject::classObject());
    auto first = rt::implementation(sel_describe, [](rt::Object*, rt::SEL) { return std::string("first"); });
    auto second = rt::implementation(sel_describe, [](rt::Object*, rt::SEL) { return std::string("second"); });
    EXPECT_EQ(tavrin::addMethod(cls, sel_describe, first, "@@:"), HookResult::Added);
    // addMethod never overwrites, so the first IMP stays and keeps answering.
    EXPECT_EQ(tavrin::addMethod(cls, sel_describe, second, "@@:"), HookResult::AlreadyDefined);
    EXPECT_EQ(describe(cls), "first");
    // "set" is put in front of the name with its first letter raised, and a colon is appended.
    EXPECT_EQ(tavrin::setterName("tavrinPresented"), "setTavrinPresented:");
    EXPECT_EQ(tavrin::setterName("cutoutView"), "setCutoutView:");
}

TEST(HookInstaller, AddedPropertiesAreStoredPerObjectAndPerClass)
{
    static const rt::Sel<bool()> sel_flag { "tavrinFlag" };
    static const rt::Sel<void(bool)> sel_setFlag { "setTavrinFlag:" };
    static const rt::Sel<NSObject*()> sel_view { "tavrinAccessory" };
    static const rt::Sel<void(NSObject*)> sel_setView { "setTavrinAccessory:" };
    // The addresses of these chars are the storage keys. A separate key per class keeps a
    // subclass's property apart from its superclass's.
    static char baseKey, derivedKey, viewKey;

    rt::Class* base = freshClass("Window", NSObject::classObject());
    rt::Class* derived = freshClass("SpecialWindow", base);
    // Each add installs both a getter and a setter, with encodings taken from the value type.
    EXPECT_EQ(tavrin::property::add<bool>(base, "tavrinFlag", &baseKey), HookResult::Added);
    EXPECT_EQ(tavrin::property::add<bool>(derived, "tavrinFlag", &derivedKey), HookResult::Added);
    EXPECT_EQ(tavrin::property::add<NSObject*>(base, "tavrinAccessory", &viewKey), HookResult::Added);
    EXPECT_EQ(base->ownMethod(sel_flag)->types, "B@:");
    EXPECT_EQ(base->ownMethod(sel_setFlag)->types, "v@:B");
    EXPECT_EQ(base->ownMethod(sel_view)->types, "@@:");
    EXPECT_EQ(base->ownMethod(sel_setView)->types, "v@:@");

    auto a = rt::createObject(base);
    auto b = rt::createObject(base);
    auto special = rt::createObject(derived);
    // Never set: false and null.
    EXPECT_FALSE(rt::send(a, sel_flag));
    EXPECT_EQ(rt::send(a, sel_view), nullptr);

    rt::send(a, sel_setFlag, true);
    EXPECT_TRUE(rt::send(a, sel_flag));
    EXPECT_FALSE(rt::send(b, sel_flag));
    rt::send(a, sel_setFlag, false);
    EXPECT_FALSE(rt::send(a, sel_flag));

    // The subclass's property of the same name has storage of its own.
    rt::send(special, sel_setFlag, true);
    EXPECT_TRUE(rt::send(special, sel_flag));
    // Calling the base getter's IMP directly on the subclass instance reads the base key, which
    // this instance never set.
    EXPECT_FALSE(rt::call(base->ownMethod(sel_flag)->imp, sel_flag, special.get()));

    // Objects are retained by their owner and let go with it.
    auto view = create<NSObject>();
    rt::send(b, sel_setView, view.get());
    EXPECT_EQ(rt::send(b, sel_view), view.get());
    // One reference is held by the local view and one by b's stored property.
    EXPECT_EQ(view->retainCount(), 2);
    b = nullptr;
    // Releasing b also releases what its property held.
    EXPECT_EQ(view->retainCount(), 1);

    // A class that defines one accessor itself keeps it.
    rt::Class* other = freshClass("Other", NSObject::classObject());
    rt::addMethod(other, sel_flag, [](rt::Object*, rt::SEL) { return true; });
    static char otherKey;
    // The class already has a getter of its own, so the result is AlreadyDefined.
    EXPECT_EQ(tavrin::property::add<bool>(other, "tavrinFlag", &otherKey), HookResult::AlreadyDefined);
    auto o = rt::createObject(other);
    rt::send(o, sel_setFlag, false);
    // The class's own getter keeps answering true, even after the setter was sent false.
    EXPECT_TRUE(rt::send(o, sel_flag));
}

}
