// The host's start-up, in fresh processes: each case sets up a device (its
// settings, blacklist, bundle identifier and OS version), starts a process
// that loads a copy of the host's start-up carrying probe entries, and reads
// back which groups were installed.

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tavrin::test::ChildProcess;
using tavrin::test::TemporaryDeviceRoot;

// These are device paths handed to platform::writeDictionary. Each case writes them after creating
// its own TemporaryDeviceRoot, so a process sees only that case's files.
constexpr const char* settingsFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
constexpr const char* blacklistFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";
constexpr const char* springBoard = "com.apple.springboard";
// This identifier stands for any process other than SpringBoard, and it is the one the blacklist
// can name.
constexpr const char* app = "com.example.mail";

// This lists the groups whose installation depends on the process, version or settings. Everywhere
// is left out because the probe table expects it in every case. The field order matches the brace
// lists in the case table.
struct Installed {
    bool notification { false };
    bool springBoard { false };
    bool springBoardBelow13 { false };
    bool appBelow13 { false };
};

// What each probe class answers when the given groups are installed.
std::map<std::string, std::string> answersFor(Installed installed)
{
    // A hooked probe prefixes its group and "+" to what the probe process answers by itself,
    // "system". For example, (true, "Notification") gives "Notification+system", and false gives
    // "system".
    auto answer = [](bool hooked, const char* group) { return hooked ? std::string(group) + "+system" : std::string("system"); };
    // UIRootSceneWindow is absent because the probe process has no such class.
    // UIStatusBarForegroundView prefers the SpringBoardBelow13 answer; no case expects both of its
    // groups at once.
    return {
        { "NCNotificationShortLookView", answer(installed.notification, "Notification") },
        { "SBRootSceneWindow", answer(installed.springBoard, "SpringBoard") },
        { "SBRootFolderController", answer(installed.springBoard, "SpringBoard") },
        { "UIStatusBarWindow", answer(installed.springBoardBelow13, "SpringBoardBelow13") },
        { "VolumeControl", answer(installed.springBoardBelow13, "SpringBoardBelow13") },
        { "UIStatusBarForegroundView", installed.springBoardBelow13 ? answer(true, "SpringBoardBelow13") : answer(installed.appBelow13, "AppBelow13") },
        // Whatever the process and the settings.
        { "UIStatusBar_Modern", "Everywhere+system" },
    };
}

std::map<std::string, std::string> environmentFor(const TemporaryDeviceRoot& device, const std::string& bundleIdentifier, const std::string& os)
{
    // The child learns its device, bundle identifier and OS version from these. TAVRIN_HOOK_TRACE
    // makes it write one trace line per hook to its error stream, which becomes
    // ProbeReport::trace.
    return {
        { "TAVRIN_DEVICE_ROOT", device.root() },
        { "TAVRIN_BUNDLE_IDENTIFIER", bundleIdentifier },
        { "TAVRIN_OS_VERSION", os },
        { "TAVRIN_HOOK_TRACE", "1" },
    };
}

struct ProbeReport {
    int exitStatus;
    std::map<std::string, std::string> answers;
    std::string flags;
    std::string trace;
};

ProbeReport runProbe(const TemporaryDeviceRoot& device, const std::string& bundleIdentifier, const std::string& os)
{
    ChildProcess probe({ PROBE_PROGRAM, PROBE_LIBRARY }, environmentFor(device, bundleIdentifier, os));
    // exitStatus stays −1 only until finish returns.
    ProbeReport report { -1, {}, {}, {} };
    // Each output line is "name value". A line without a space becomes a name with an empty value.
    // A repeated name keeps its last value.
    while (auto line = probe.readLine()) {
        auto space = line->find(' ');
        std::string name = line->substr(0, space);
        std::string value = space == std::string::npos ? std::string() : line->substr(space + 1);
        // The single "flags" line holds the start-up flags; every other line is one probe class's
        // answer.
        if (name == "flags")
            report.flags = value;
        else
            report.answers[name] = value;
    }
    // All output is read to its end before the exit status is collected.
    report.exitStatus = probe.finish();
    report.trace = probe.errors();
    return report;
}

TEST(Startup, InstallsTheGroupsThatFitTheProcessTheVersionAndTheSettings)
{
    struct Case {
        const char* name;
        const char* bundleIdentifier;
        const char* os;
        std::optional<Dictionary> settings;
        bool blacklisted;
        Installed installed;
    };
    const Case cases[] = {
        { "SpringBoard without a settings file", springBoard, "14.0", std::nullopt, false, { true, true, false, false } },
        { "SpringBoard on 13.0.0 exactly", springBoard, "13.0.0", Dictionary {}, false, { true, true, false, false } },
        { "SpringBoard on 12.5", springBoard, "12.5", Dictionary {}, false, { true, true, true, false } },
        { "SpringBoard with enable off below 13", springBoard, "12.5", Dictionary { { "enable", false } }, false, { false, false, true, false } },
        { "SpringBoard with enable off from 13", springBoard, "15.1", Dictionary { { "enable", "NO" } }, false, { false, false, false, false } },
        { "SpringBoard with notifications off", springBoard, "14.0", Dictionary { { "enableNotifications", 0 } }, false, { false, true, false, false } },
        { "app below 13", app, "12.5", Dictionary {}, false, { true, false, false, true } },
        { "app below 13 with enable off", app, "12.5.1", Dictionary { { "enable", false } }, false, { false, false, false, true } },
        { "blacklisted app below 13", app, "12.5", Dictionary {}, true, { true, false, false, false } },
        { "app from 13", app, "13.0", Dictionary {}, false, { true, false, false, false } },
        { "process without a bundle identifier below 13", "", "12.0", Dictionary {}, false, { true, false, false, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDeviceRoot device;
        if (c.settings)
            platform::writeDictionary(settingsFile, *c.settings);
        // The blacklist is always written with an unrelated entry, so unlisted apps are tested
        // against a non-empty list.
        Array blacklist { Value("com.example.other") };
        if (c.blacklisted)
            blacklist.push_back(Value(app));
        platform::writeDictionary(blacklistFile, { { "Disabled Apps", blacklist } });

        ProbeReport report = runProbe(device, c.bundleIdentifier, c.os);
        // ASSERT ends the whole test, remaining cases included, and prints the child's trace.
        ASSERT_EQ(report.exitStatus, 0) << report.trace;
        EXPECT_EQ(report.answers, answersFor(c.installed)) << report.trace;
    }
}

TEST(Startup, SkipsMissingClassesInTableOrder)
{
    TemporaryDeviceRoot device;
    ProbeReport report = runProbe(device, springBoard, "14.0");
    ASSERT_EQ(report.exitStatus, 0) << report.trace;
    // The probe process has no UIRootSceneWindow; the classes around it are hooked all the same.
    EXPECT_EQ(report.answers["SBRootSceneWindow"], "SpringBoard+system");
    EXPECT_EQ(report.answers["SBRootFolderController"], "SpringBoard+system");
    // The trace follows the probe table's order. For SpringBoard on 14.0 only Notification,
    // SpringBoard and Everywhere show up, and a missing class is logged without stopping the
    // entries after it. TAVRIN_ADD_METHOD logs "added" where a replaced method logs "replaced".
    EXPECT_EQ(report.trace,
        "tavrin: Notification NCNotificationShortLookView tavrinProbe: replaced\n"
        "tavrin: SpringBoard SBRootSceneWindow tavrinProbe: replaced\n"
        "tavrin: SpringBoard UIRootSceneWindow tavrinProbe: class missing\n"
        "tavrin: SpringBoard SBRootFolderController tavrinProbe: replaced\n"
        "tavrin: Everywhere UIStatusBar_Modern tavrinProbe: replaced\n"
        "tavrin: Everywhere UIStatusBar_Modern tavrinStartupFlags: added\n");
}

TEST(Startup, RecordsTheModuleWideFlagsOnce)
{
    TemporaryDeviceRoot device;
    // With no settings file, enable, enableVolume and enableDevices default to 1, and
    // hideInLandscape and pillPosition default to 0.
    EXPECT_EQ(runProbe(device, springBoard, "14.0").flags, "enable=1 enableVolume=1 enableDevices=1 hideInLandscape=0 pillPosition=0");
    platform::writeDictionary(settingsFile, {
        { "enable", "1" },
        { "com.hollowmere.Tavrin.VolumePill", 0 },
        { "enableDevices", "NO" },
        { "hideInLandscape", true },
        { "pillPosition", "2" },
    });
    // The strings "1" and "NO" are read as booleans, and "2" as a number. enableVolume comes from
    // the volume pill's identifier key, which is 0 here.
    EXPECT_EQ(runProbe(device, app, "14.0").flags, "enable=1 enableVolume=0 enableDevices=0 hideInLandscape=1 pillPosition=2");
    platform::writeDictionary(settingsFile, { { "pillPosition", 7.9 }, { "hideInLandscape", Array {} } });
    // 7.9 is truncated to 7. An array where a boolean belongs falls back to 0, and missing keys
    // fall back to their defaults.
    EXPECT_EQ(runProbe(device, app, "14.0").flags, "enable=1 enableVolume=1 enableDevices=1 hideInLandscape=0 pillPosition=7");
}

// One process posts the restart notification; the SpringBoard process that
// loaded the host runs the restart program (a stand-in that records its run)
// and waits for it, even with the host switched off.
TEST(Startup, RestartNotificationRunsTheRestartProgramInSpringBoard)
{
    struct Case {
        const char* bundleIdentifier;
        bool restarts;
    };
    for (const Case c : { Case { springBoard, true }, Case { app, false } }) {
        SCOPED_TRACE(c.bundleIdentifier);
        TemporaryDeviceRoot device;
        // The host is switched off to show that the restart handling does not depend on enable.
        platform::writeDictionary(settingsFile, { { "enable", false } });
        // hostPath maps the device path to the real file, which is where the restart program is
        // copied.
        std::string program = device.hostPath("/var/bin/sbreload");
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
        std::filesystem::copy_file(SBRELOAD_STANDIN, program);

        ChildProcess probe({ PROBE_PROGRAM, PROBE_LIBRARY, "--wait-for-restart" }, environmentFor(device, c.bundleIdentifier, "14.0"));
        std::optional<std::string> line;
        // This waits for "ready" so the notification is not posted before the child listens. If
        // the output ends first, line is empty and the ASSERT fails.
        while ((line = probe.readLine()) && *line != "ready") { }
        ASSERT_EQ(line, "ready") << probe.errors();

        platform::notify::post("com.hollowmere.tavrin/respring");
        // The child prints one line after the notification, saying whether the restart program
        // ran.
        EXPECT_EQ(probe.readLine(), c.restarts ? "restart ran" : "restart missing");
        EXPECT_EQ(probe.finish(), 0) << probe.errors();
        if (c.restarts) {
            // The copied program writes its record beside itself; this compares that record's
            // contents.
            EXPECT_EQ(device.readFile("/var/bin/sbreload.ran"), "arg sbreload\nenvironment 0\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(device.hostPath("/var/bin/sbreload.ran")));
        }
    }
}

}
