#pragma once

// The device root's files and folders that the simulator's programs read or
// write, at their system paths (SimulatedDevice::hostPath and
// platform::devicePath turn them into host paths): one list, so that the
// supervisor, SpringBoard, the application process and the live device name
// each the same.

namespace sim {

// The product's settings, its config and the blacklist of the settings pane.
inline constexpr const char* settingsSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
inline constexpr const char* configSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";
inline constexpr const char* blacklistSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";

// The product as it is injected: the framework, and the folder of the host
// library and its filter.
inline constexpr const char* frameworkSystemPath = "/var/LIY/Frameworks/TavrinFramework.framework/TavrinFramework";
inline constexpr const char* injectionSystemFolder = "/var/LIY/TweakInject";
inline constexpr const char* hostLibrarySystemPath = "/var/LIY/TweakInject/Tavrin.so";

// The event store's calendars and the paired bluetooth devices.
inline constexpr const char* calendarStoreSystemFolder = "/var/mobile/Library/Calendars";
inline constexpr const char* pairingsSystemPath = "/var/mobile/Library/Bluetooth/PairedDevices.json";

// The restart program, the supervisor's socket and the request it leaves.
inline constexpr const char* restartProgramSystemPath = "/var/bin/sbreload";
inline constexpr const char* supervisorSocketSystemPath = "/var/run/supervisor.sock";
inline constexpr const char* restartRequestSystemPath = "/var/run/sbreload.request";

// What the simulator keeps for one run of SpringBoard (removed as a device
// starts): the Darwin notifications' record of the current round.
inline constexpr const char* runSystemFolder = "/var/run/tavrin-sim";
inline constexpr const char* darwinRecordSystemPath = "/var/run/tavrin-sim/darwin-round";

}
