/*
 * Keeps every hook entry in a singly linked list in the order the entries were registered at load,
 * and installs them one group at a time. installHooks takes the group's class list, looks each
 * named class up once, runs each matching entry's install function and stores the result on the
 * entry. Entries of the group whose class is not on the list are then marked UnlistedClass.
 * Results go to standard error when TAVRIN_HOOK_TRACE is set, and hookEntries hands out the list.
 */
#include "HookTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavrin {

namespace {

// Linked in while the library loads, before anything else of it runs; the
// list's ends are constants so that linking needs no set-up of its own.
constinit HookEntry* s_first = nullptr;
// The tail pointer lets registration append without walking the list, so the list keeps
// registration order.
constinit HookEntry* s_last = nullptr;

bool tracing()
{
    // Read on the first call only; the variable being present at all, with any value, turns
    // tracing on.
    static const bool enabled = std::getenv("TAVRIN_HOOK_TRACE") != nullptr;
    return enabled;
}

void trace(const HookEntry& entry)
{
    if (tracing())
        std::fprintf(stderr, "tavrin: %s %s %s: %s\n", hookGroupName(entry.group), entry.className, entry.name, hookResultName(entry.result));
}

}

const char* hookGroupName(HookGroup group)
{
    switch (group) {
    case HookGroup::Notification:
        return "Notification";
    case HookGroup::SpringBoard:
        return "SpringBoard";
    case HookGroup::SpringBoardBelow13:
        return "SpringBoardBelow13";
    case HookGroup::AppBelow13:
        return "AppBelow13";
    case HookGroup::Everywhere:
        return "Everywhere";
    }
    return "?";
}

// Clearing next first makes the appended entry the list's end.
void registerHookEntry(HookEntry& entry)
{
    entry.next = nullptr;
    if (s_last)
        s_last->next = &entry;
    else
        s_first = &entry;
    s_last = &entry;
}

// HookGroup::Everywhere falls out of the switch to the everywhere list, and so does any value
// outside the enum.
const std::vector<std::string_view>& hookGroupClasses(HookGroup group)
{
    static const std::vector<std::string_view> notification {
        "NCNotificationShortLookView",
    };
    static const std::vector<std::string_view> springBoard {
        "SBRootSceneWindow",
        "UIRootSceneWindow",
        "_UIStatusBarForegroundView",
        "SBHomeScreenViewController",
        "_UIStatusBarPillView",
        "SBVolumeControl",
        "BCBatteryDevice",
        "_UIStatusBarVisualProvider_Split",
        "SBScreenWakeAnimationController",
        "WATodayHeaderView",
        "WATodayHourlyForecastView",
        "WAWeatherPlatterViewController",
        "SBRemoteTransientOverlayHostViewController",
        "SBRootFolderController",
    };
    static const std::vector<std::string_view> springBoardBelow13 {
        "UIStatusBarWindow",
        "UIStatusBarForegroundView",
        "VolumeControl",
    };
    static const std::vector<std::string_view> appBelow13 {
        "UIStatusBarForegroundView",
    };
    static const std::vector<std::string_view> everywhere {
        "UIStatusBar_Modern",
    };
    switch (group) {
    case HookGroup::Notification:
        return notification;
    case HookGroup::SpringBoard:
        return springBoard;
    case HookGroup::SpringBoardBelow13:
        return springBoardBelow13;
    case HookGroup::AppBelow13:
        return appBelow13;
    case HookGroup::Everywhere:
        break;
    }
    return everywhere;
}

void installHooks(HookGroup group)
{
    const auto& classes = hookGroupClasses(group);
    // Entries run in class-list order, and within a class in registration order. A class is only
    // looked up when some entry of this group names it.
    for (std::string_view className : classes) {
        rt::Class* cls = nullptr;
        bool looked = false;
        for (HookEntry* entry = s_first; entry; entry = entry->next) {
            if (entry->group != group || className != entry->className)
                continue;
            // The class is looked up once, before its first entry, and its
            // superclass recorded as each replacement goes in.
            if (!looked) {
                cls = rt::getClass(className);
                looked = true;
            }
            // When the class is absent, each of its entries gets MissingClass without running. The
            // entry itself is passed to its install function as well.
            entry->result = cls ? entry->install(cls, *entry) : HookResult::MissingClass;
            trace(*entry);
        }
    }
    // Second pass over the group: an entry whose class name matches no listed name was skipped
    // above and is marked here.
    for (HookEntry* entry = s_first; entry; entry = entry->next) {
        if (entry->group != group)
            continue;
        bool listed = false;
        // Names are compared as exact strings.
        for (std::string_view className : classes)
            listed = listed || className == entry->className;
        if (!listed) {
            entry->result = HookResult::UnlistedClass;
            trace(*entry);
        }
    }
}

// A snapshot of the entry pointers in registration order.
std::vector<const HookEntry*> hookEntries()
{
    std::vector<const HookEntry*> entries;
    for (const HookEntry* entry = s_first; entry; entry = entry->next)
        entries.push_back(entry);
    return entries;
}

}
