// Plays a process of the device that loads the host library: defines
// stand-ins for the system classes the probe entries name (UIRootSceneWindow
// left out on purpose), loads the library named on the command line as the
// platform's loader would, and prints what each class's probe method answers
// now. Libraries given with --preload load first, as the platform's own
// libraries would; with --load-only nothing is defined or asked, and the
// host's trace is all there is to read. With --wait-for-restart it then prints "ready", runs its main run loop
// until the restart notification arrives, and reports whether the restart
// program had run by the time the host's observer returned.
//
// The device root, bundle identifier and OS version come from the
// environment, as for every process of the device.

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/NSObject.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace {

const rt::Sel<std::string()> sel_tavrinProbe { "tavrinProbe" };
const rt::Sel<std::string()> sel_tavrinStartupFlags { "tavrinStartupFlags" };

const char* const s_classes[] = {
    "NCNotificationShortLookView",
    "SBRootSceneWindow",
    "SBRootFolderController",
    "UIStatusBarWindow",
    "UIStatusBarForegroundView",
    "VolumeControl",
    "UIStatusBar_Modern",
};

}

int main(int argc, char** argv)
{
    const char* host = nullptr;
    bool waitForRestart = false;
    bool loadOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wait-for-restart") == 0) {
            waitForRestart = true;
        } else if (std::strcmp(argv[i], "--load-only") == 0) {
            loadOnly = true;
        } else if (std::strcmp(argv[i], "--preload") == 0 && i + 1 < argc) {
            if (!dlopen(argv[++i], RTLD_NOW | RTLD_GLOBAL)) {
                std::fprintf(stderr, "cannot load %s: %s\n", argv[i], dlerror());
                return 2;
            }
        } else {
            host = argv[i];
        }
    }
    if (!host) {
        std::fprintf(stderr, "usage: %s [--preload LIBRARY]... HOST-LIBRARY [--wait-for-restart]\n", argv[0]);
        return 2;
    }
    if (loadOnly) {
        // Only the host's own load: its trace tells what it installed.
        if (!dlopen(host, RTLD_NOW | RTLD_GLOBAL)) {
            std::fprintf(stderr, "cannot load %s: %s\n", host, dlerror());
            return 2;
        }
        return 0;
    }
    for (const char* name : s_classes) {
        rt::Class* cls = rt::defineClass(name, NSObject::classObject());
        rt::addMethod(cls, sel_tavrinProbe, [](rt::Object*, rt::SEL) { return std::string("system"); });
    }

    if (!dlopen(host, RTLD_NOW | RTLD_GLOBAL)) {
        std::fprintf(stderr, "cannot load %s: %s\n", host, dlerror());
        return 2;
    }

    for (const char* name : s_classes)
        std::printf("%s %s\n", name, rt::send(rt::createObject(rt::getClass(name)), sel_tavrinProbe).c_str());
    std::printf("flags %s\n", rt::send(rt::createObject(rt::getClass("UIStatusBar_Modern")), sel_tavrinStartupFlags).c_str());
    std::fflush(stdout);

    if (!waitForRestart)
        return 0;

    auto* loop = NSRunLoop::mainRunLoop();
    std::string record = *platform::devicePath("/var/bin/sbreload.ran");
    bool arrived = false;
    platform::notify::observe("com.hollowmere.tavrin/respring", [&](const std::string&) {
        // Looked at after every observer of this delivery has run.
        loop->schedule(loop->now(), [&] {
            arrived = true;
            std::printf("restart %s\n", std::filesystem::exists(record) ? "ran" : "missing");
            std::fflush(stdout);
            loop->stop();
        });
    });
    std::printf("ready\n");
    std::fflush(stdout);
    loop->runUntilDate(loop->now() + 60);
    return arrived ? 0 : 3;
}
