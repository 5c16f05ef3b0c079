/*
 * Keeps the process's status-bar override in one static value and mirrors it to a property-list
 * file on the device. Overriding merges the given fields, writes the file and redraws every status
 * bar. Clearing empties the value and removes the file. Loading replaces the value with what the
 * file holds, dropping any entry of the wrong type or out of range.
 */
#include "platform/springboard/StatusBarOverrides.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/PropertyList.h"
#include "platform/springboard/StatusBar.h"

#include <filesystem>

namespace platform {

namespace {

StatusBarOverrides& current()
{
    static StatusBarOverrides overrides;
    return overrides;
}

// Only a set field replaces the stored one, so no single field can be unset here; only clearing
// resets fields.
template<typename T>
void take(std::optional<T>& field, const std::optional<T>& given)
{
    if (given)
        field = given;
}

// A level out of its range, or of another kind, is left out, as if the file
// did not set it.
std::optional<int> readLevel(const Dictionary& stored, const char* key, int maximum)
{
    auto found = stored.find(key);
    if (found == stored.end() || !found->second.isInteger())
        return std::nullopt;
    int64_t level = found->second.asInteger();
    // A stored battery of 150 or -1 reads as unset; it is not clamped.
    return level >= 0 && level <= maximum ? std::optional<int>(int(level)) : std::nullopt;
}

std::optional<std::string> readText(const Dictionary& stored, const char* key)
{
    auto found = stored.find(key);
    return found != stored.end() && found->second.isString() ? std::optional(found->second.asString()) : std::nullopt;
}

void store(const StatusBarOverrides& overrides)
{
    auto hostPath = devicePath(statusBarOverridesPath);
    // Without a host path nothing is written, although the caller has already changed the
    // in-memory override.
    if (!hostPath)
        return;
    // An empty override removes the file rather than writing an empty one. A failed removal is
    // ignored through the error code.
    if (overrides.empty()) {
        std::error_code error;
        std::filesystem::remove(*hostPath, error);
        return;
    }
    Dictionary stored;
    if (overrides.time)
        stored["time"] = *overrides.time;
    if (overrides.battery)
        stored["battery"] = *overrides.battery;
    if (overrides.charging)
        stored["charging"] = *overrides.charging;
    if (overrides.cellular)
        stored["cellular"] = *overrides.cellular;
    if (overrides.wifi)
        stored["wifi"] = *overrides.wifi;
    if (overrides.carrier)
        stored["carrier"] = *overrides.carrier;
    // The host directories are created before writing, so the write does not depend on them
    // already existing.
    createHostDirectories(std::filesystem::path(*hostPath).parent_path().string());
    writeDictionary(statusBarOverridesPath, stored);
}

}

const StatusBarOverrides& statusBarOverrides()
{
    return current();
}

void overrideStatusBars(const StatusBarOverrides& given)
{
    StatusBarOverrides& overrides = current();
    take(overrides.time, given.time);
    take(overrides.battery, given.battery);
    take(overrides.charging, given.charging);
    take(overrides.cellular, given.cellular);
    take(overrides.wifi, given.wifi);
    take(overrides.carrier, given.carrier);
    store(overrides);
    UIStatusBar_Base::showOverridesInEveryStatusBar();
}

void clearStatusBarOverrides()
{
    current() = StatusBarOverrides {};
    store(current());
    UIStatusBar_Base::showOverridesInEveryStatusBar();
}

void loadStatusBarOverrides()
{
    Dictionary stored = readDictionary(statusBarOverridesPath);
    StatusBarOverrides overrides;
    overrides.time = readText(stored, "time");
    overrides.carrier = readText(stored, "carrier");
    overrides.battery = readLevel(stored, "battery", 100);
    overrides.cellular = readLevel(stored, "cellular", 4);
    overrides.wifi = readLevel(stored, "wifi", 3);
    // Charging is read only from a boolean entry.
    if (auto charging = stored.find("charging"); charging != stored.end() && charging->second.isBool())
        overrides.charging = charging->second.asBool();
    current() = overrides;
    UIStatusBar_Base::showOverridesInEveryStatusBar();
}

}
