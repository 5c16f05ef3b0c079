// Probe entries, one per group and class, built into a copy of the host's
// start-up: each answers its group's name before what the system answers, so
// a process can tell which groups the start-up installed.

#include "host/hooks/HookTable.h"
#include "host/startup/StartupFlags.h"

#include <string>

#define TAVRIN_PROBE(group, className)                                                                            \
    TAVRIN_HOOK(group, className, "tavrinProbe", [](const tavrin::Original<std::string()>& original, rt::Object* self) { \
        return std::string(#group "+") + original(self);                                                          \
    })

TAVRIN_PROBE(Notification, "NCNotificationShortLookView");
TAVRIN_PROBE(SpringBoard, "SBRootSceneWindow");
TAVRIN_PROBE(SpringBoard, "UIRootSceneWindow");
TAVRIN_PROBE(SpringBoard, "SBRootFolderController");
TAVRIN_PROBE(SpringBoardBelow13, "UIStatusBarWindow");
TAVRIN_PROBE(SpringBoardBelow13, "UIStatusBarForegroundView");
TAVRIN_PROBE(SpringBoardBelow13, "VolumeControl");
TAVRIN_PROBE(AppBelow13, "UIStatusBarForegroundView");
TAVRIN_PROBE(Everywhere, "UIStatusBar_Modern");

TAVRIN_ADD_METHOD(Everywhere, "UIStatusBar_Modern", "tavrinStartupFlags", [](rt::Object*) {
    const auto& flags = tavrin::startupFlags();
    return "enable=" + std::to_string(flags.enable) + " enableVolume=" + std::to_string(flags.enableVolume)
        + " enableDevices=" + std::to_string(flags.enableDevices) + " hideInLandscape=" + std::to_string(flags.hideInLandscape)
        + " pillPosition=" + std::to_string(flags.pillPosition);
});
