// What happens when the platform loads the host into a process: the
// notification start-up routine, then the main one. They read the settings
// file, record the module-wide switches, install the hooks that fit the
// process, its OS version and the settings, and in SpringBoard listen for the
// restart request. They run on the loading thread before any hook can fire.

#include "Respring.h"
#include "StartupFlags.h"

#include "framework/TavrinMetrics.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettings.h"
#include "host/hooks/HookTable.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSBundle.h"
#include "platform/outside/SparkAppList.h"

namespace tavrin {

namespace {

constexpr std::string_view springBoardIdentifier = "com.apple.springboard";

constinit StartupFlags s_flags {};

// The banner capture, in every process; it needs both switches.
void startNotifications()
{
    Dictionary settings = readSettingsDictionary();
    if (!settingFrom(settings, key::enable).boolValue() || !settingFrom(settings, key::enableNotifications).boolValue())
        return;
    installHooks(HookGroup::Notification);
}

void start()
{
    Dictionary settings = readSettingsDictionary();
    s_flags.enable = settingFrom(settings, key::enable).boolValue();
    s_flags.enableVolume = settingFrom(settings, key::volumePill).boolValue();
    s_flags.enableDevices = settingFrom(settings, key::enableDevices).boolValue();
    s_flags.hideInLandscape = settingFrom(settings, key::hideInLandscape).boolValue();
    s_flags.pillPosition = settingFrom(settings, key::pillPosition).intValue();

    std::string bundleIdentifier = NSBundle::mainBundle()->bundleIdentifier().value_or(std::string());
    bool inSpringBoard = bundleIdentifier == springBoardIdentifier;

    if (inSpringBoard) {
        if (s_flags.enable)
            installHooks(HookGroup::SpringBoard);
        // Whatever "enable" says: the pane must be able to restart
        // SpringBoard to turn the host back on.
        platform::notify::observe(TavrinNotification::respring, [](const std::string&) { respringDevice(); });
    }

    if (systemIsBelow13()) {
        if (inSpringBoard)
            installHooks(HookGroup::SpringBoardBelow13);
        else if (!SparkAppList::doesIdentifier(std::string(blacklistIdentifier), std::string(blacklistKey), bundleIdentifier))
            installHooks(HookGroup::AppBelow13);
    }

    installHooks(HookGroup::Everywhere);
}

}

const StartupFlags& startupFlags()
{
    return s_flags;
}

}

// Prioritised after the hook table's entries are linked in (101), and before
// the library's other static objects are set up: the routines use only the
// libraries the host links and constants of its own.
__attribute__((constructor(200))) static void tavrinStartNotifications()
{
    tavrin::startNotifications();
}

__attribute__((constructor(201))) static void tavrinStart()
{
    tavrin::start();
}
