/*
 * Tests for the hook table. The TAVRIN_HOOK, TAVRIN_ADD_METHOD and TAVRIN_ADD_PROPERTY macros at
 * namespace scope register entries, each tagged with a group and a class name. installHooks(group)
 * installs only that group's entries and writes each entry's outcome into its result field. The
 * first test checks those outcomes through hookEntries. The second registers entries by hand with
 * an install function that only logs. It checks that installation follows the order of the group's
 * class list, not the order of registration.
 */
#include "host/hooks/HookTable.h"

#include "platform/runtime/NSObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const rt::Sel<std::string()> sel_describe { "describe" };
const rt::Sel<void(int)> sel_rotate { "rotateBy:" };
const rt::Sel<NSObject*()> sel_hostedController { "hostedController" };
const rt::Sel<void(NSObject*)> sel_setHostedController { "setHostedController:" };
const rt::Sel<bool()> sel_hasChangeListener { "hasChangeListener" };

// Changed only by the rotateBy: method added below, so a test can see that the added method ran.
int s_rotation = 0;

}

TAVRIN_HOOK(SpringBoard, "SBRootSceneWindow", "describe",
    [](const tavrin::Original<std::string()>& original, NSObject* self) { return "window(" + original(self) + ")"; });
TAVRIN_ADD_METHOD(SpringBoard, "SBRootSceneWindow", "rotateBy:",
    [](NSObject*, int degrees) { s_rotation += degrees; });
// No test defines UIRootSceneWindow, so this entry ends as MissingClass.
TAVRIN_ADD_PROPERTY(SpringBoard, "SBRootSceneWindow", "hostedController", NSObject*);
TAVRIN_ADD_PROPERTY(SpringBoard, "UIRootSceneWindow", "hostedController", NSObject*);
TAVRIN_HOOK(SpringBoard, "SBRootFolderController", "describe",
    [](const tavrin::Original<std::string()>& original, rt::Object* self) { return "folder(" + original(self) + ")"; });
// This class is not on the SpringBoard group's list, so installing the group must refuse this
// entry.
TAVRIN_HOOK(SpringBoard, "SBNotOnTheList", "describe",
    [](const tavrin::Original<std::string()>& original, rt::Object* self) { return "unlisted(" + original(self) + ")"; });
// Registered under another group, so installing SpringBoard leaves it NotInstalled.
TAVRIN_HOOK(Everywhere, "UIStatusBar_Modern", "describe",
    [](const tavrin::Original<std::string()>& original, rt::Object* self) { return "modern(" + original(self) + ")"; });
TAVRIN_ADD_PROPERTY(Everywhere, "UIStatusBar_Modern", "hasChangeListener", bool);

namespace {

// The name is used exactly as given, with no suffix. The hooks look classes up by these names, so
// each class can be defined only once per process.
rt::Class* defineDescribing(const char* name, const char* text)
{
    rt::Class* cls = rt::defineClass(name, NSObject::classObject());
    std::string answer = text;
    rt::addMethod(cls, sel_describe, [answer](rt::Object*, rt::SEL) { return answer; });
    return cls;
}

// Returns the first registered entry matching both class name and kind, or null when there is
// none.
const tavrin::HookEntry* entryFor(const char* className, tavrin::HookEntry::Kind kind)
{
    auto entries = tavrin::hookEntries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const tavrin::HookEntry* entry) {
        return std::string_view(entry->className) == className && entry->kind == kind;
    });
    return it == entries.end() ? nullptr : *it;
}

std::vector<std::string> s_installOrder;

// Records class and entry name in call order and reports Added without changing the class.
tavrin::HookResult logInstall(rt::Class* cls, tavrin::HookEntry& entry)
{
    s_installOrder.push_back(cls->name() + "/" + entry.name);
    return tavrin::HookResult::Added;
}

// The group is installed once per process, as at load; one test covers it.
TEST(HookTable, GroupInstallsItsEntriesAndSkipsWhatIsMissingOrUnlisted)
{
    using Kind = tavrin::HookEntry::Kind;
    // The classes must exist before installHooks, because installation looks each one up by name.
    rt::Class* window = defineDescribing("SBRootSceneWindow", "window base");
    rt::Class* folder = defineDescribing("SBRootFolderController", "folder base");
    rt::Class* unlisted = defineDescribing("SBNotOnTheList", "unlisted base");
    rt::Class* modern = defineDescribing("UIStatusBar_Modern", "modern base");

    tavrin::installHooks(tavrin::HookGroup::SpringBoard);

    auto w = rt::createObject(window);
    EXPECT_EQ(rt::send(w, sel_describe), "window(window base)");
    EXPECT_EQ(rt::send(rt::createObject(folder), sel_describe), "folder(folder base)");
    rt::send(w, sel_rotate, 90);
    EXPECT_EQ(s_rotation, 90);
    // The encoding comes from the lambda: a void return and one int argument give "v@:i".
    EXPECT_EQ(window->ownMethod(sel_rotate)->types, "v@:i");
    EXPECT_EQ(rt::send(w, sel_hostedController), nullptr);
    auto container = create<NSObject>();
    rt::send(w, sel_setHostedController, container.get());
    EXPECT_EQ(rt::send(w, sel_hostedController), container.get());

    EXPECT_EQ(entryFor("SBRootSceneWindow", Kind::Replace)->result, tavrin::HookResult::Replaced);
    EXPECT_EQ(entryFor("SBRootSceneWindow", Kind::AddMethod)->result, tavrin::HookResult::Added);
    EXPECT_EQ(entryFor("SBRootSceneWindow", Kind::AddProperty)->result, tavrin::HookResult::Added);
    // A class this process does not have is skipped; the rest still goes in.
    EXPECT_EQ(entryFor("UIRootSceneWindow", Kind::AddProperty)->result, tavrin::HookResult::MissingClass);
    // A class that is not on the group's list is a mistake and stays untouched.
    EXPECT_EQ(entryFor("SBNotOnTheList", Kind::Replace)->result, tavrin::HookResult::UnlistedClass);
    EXPECT_EQ(rt::send(rt::createObject(unlisted), sel_describe), "unlisted base");
    // Other groups wait for their own turn.
    EXPECT_EQ(entryFor("UIStatusBar_Modern", Kind::Replace)->result, tavrin::HookResult::NotInstalled);
    EXPECT_EQ(rt::send(rt::createObject(modern), sel_describe), "modern base");

    tavrin::installHooks(tavrin::HookGroup::Everywhere);
    auto m = rt::createObject(modern);
    EXPECT_EQ(rt::send(m, sel_describe), "modern(modern base)");
    // The property added by the Everywhere group reads false before anything sets it.
    EXPECT_FALSE(rt::send(m, sel_hasChangeListener));
}

TEST(HookTable, ClassesInstallInTheOrderOfTheirGroupsList)
{
    const char* order[] = { "VolumeControl", "UIStatusBarWindow", "UIStatusBarForegroundView" };
    for (const char* name : order)
        rt::defineClass(name, NSObject::classObject());
    // Static, so the registered entries stay alive after the test.
    static tavrin::HookEntry entries[] = {
        { tavrin::HookGroup::SpringBoardBelow13, tavrin::HookEntry::Kind::AddMethod, "VolumeControl", "a", &logInstall, nullptr, __FILE__, __LINE__ },
        { tavrin::HookGroup::SpringBoardBelow13, tavrin::HookEntry::Kind::AddMethod, "UIStatusBarWindow", "b", &logInstall, nullptr, __FILE__, __LINE__ },
        { tavrin::HookGroup::SpringBoardBelow13, tavrin::HookEntry::Kind::AddMethod, "UIStatusBarForegroundView", "c", &logInstall, nullptr, __FILE__, __LINE__ },
        { tavrin::HookGroup::SpringBoardBelow13, tavrin::HookEntry::Kind::AddMethod, "UIStatusBarWindow", "d", &logInstall, nullptr, __FILE__, __LINE__ },
    };
    for (auto& entry : entries)
        tavrin::registerHookEntry(entry);
    tavrin::installHooks(tavrin::HookGroup::SpringBoardBelow13);
    // Installation follows the group's class list, not registration order, which began with
    // VolumeControl. Entries for the same class keep their registration order, b before d.
    EXPECT_EQ(s_installOrder, (std::vector<std::string> { "UIStatusBarWindow/b", "UIStatusBarWindow/d", "UIStatusBarForegroundView/c", "VolumeControl/a" }));
}

}
