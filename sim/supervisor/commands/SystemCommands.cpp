// Commands of applications, the status bar and the system's events: open,
// wake, statusbar-style, statusbar-alpha, control-center, capsule,
// edit-icons, overlay and blacklist.

#include "sim/supervisor/ScenarioContext.h"

#include "platform/foundation/PropertyList.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/Words.h"

#include <algorithm>

namespace sim {

namespace {

using nlohmann::json;

// The blacklist is kept as an array under this key in the system file's dictionary.
constexpr const char* blacklistKey = "Disabled Apps";

// Turns an "on" or "off" argument into a bool in place, so the run step reads a bool.
bool onOff(CommandLine& line, const char* name)
{
    const std::string word = line.arguments()[name].get<std::string>();
    auto on = parseOnOff(word);
    if (!on)
        return line.fail("the last word must be on or off, not '" + word + "'");
    line.arguments()[name] = *on;
    return true;
}

// SpringBoard refuses what cannot be, such as an application that is not
// installed: a script error while it runs, a device failure when it is gone.
ScenarioStatus ask(ScenarioContext& device, const json& request)
{
    std::string error;
    if (device.request(request, error))
        return device.passed();
    // A refusal counts as a script error while SpringBoard runs and as a device failure once it
    // has gone.
    return device.springBoardRunning() ? device.scriptError(error) : device.deviceFailure(error);
}

const CommandRegistration openCommand { {
    "open", "BUNDLEID", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("bundleid", "bundle identifier"); },
    [](ScenarioContext& device, const json& arguments) {
        return ask(device, { { "cmd", "open" }, { "bundleIdentifier", arguments["bundleid"] } });
    } } };

const CommandRegistration wakeCommand { {
    "wake", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return ask(device, { { "cmd", "wake" } }); } } };

const CommandRegistration statusBarStyleCommand { {
    "statusbar-style", "N", Phase::Running,
    [](CommandLine& line) { return line.integer("n"); },
    [](ScenarioContext& device, const json& arguments) {
        // N is checked only as a whole number; whether that style exists is for SpringBoard to
        // decide.
        return ask(device, { { "cmd", "statusbar-style" }, { "style", arguments["n"] } });
    } } };

const CommandRegistration statusBarAlphaCommand { {
    "statusbar-alpha", "A [transformed]", Phase::Running,
    [](CommandLine& line) {
        if (!line.number("a"))
            return false;
        // The optional word is allowed only as "transformed" itself.
        if (line.has("transformed")) {
            const std::string word = line.arguments()["transformed"].get<std::string>();
            if (word != "transformed")
                return line.fail("the only word after A is transformed, not '" + word + "'");
            line.arguments()["transformed"] = true;
        } else {
            // The argument is set in both branches, so the run step always sends a bool.
            line.arguments()["transformed"] = false;
        }
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        return ask(device, { { "cmd", "statusbar-alpha" }, { "alpha", arguments["a"] }, { "transformed", arguments["transformed"] } });
    } } };

// Shared by control-center, capsule and edit-icons, which differ only in the request name.
ScenarioStatus toggle(ScenarioContext& device, const char* request, const json& arguments)
{
    return ask(device, { { "cmd", request }, { "on", arguments["on|off"] } });
}

const CommandRegistration controlCenterCommand { {
    "control-center", "on|off", Phase::Running, [](CommandLine& line) { return onOff(line, "on|off"); },
    [](ScenarioContext& device, const json& arguments) { return toggle(device, "control-center", arguments); } } };

const CommandRegistration capsuleCommand { {
    "capsule", "on|off", Phase::Running, [](CommandLine& line) { return onOff(line, "on|off"); },
    [](ScenarioContext& device, const json& arguments) { return toggle(device, "capsule", arguments); } } };

const CommandRegistration editIconsCommand { {
    "edit-icons", "on|off", Phase::Running, [](CommandLine& line) { return onOff(line, "on|off"); },
    [](ScenarioContext& device, const json& arguments) { return toggle(device, "edit-icons", arguments); } } };

const CommandRegistration overlayCommand { {
    "overlay", "SERVICE on|off", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("service", "service") && onOff(line, "on|off"); },
    [](ScenarioContext& device, const json& arguments) {
        return ask(device, { { "cmd", "overlay" }, { "service", arguments["service"] }, { "on", arguments["on|off"] } });
    } } };

// The blacklist as the settings pane's picker keeps it: bundle identifiers
// without repeats, in the order they were added.
const CommandRegistration blacklistCommand { {
    "blacklist", "add|remove BUNDLEID", Phase::Any,
    [](CommandLine& line) {
        const std::string verb = line.arguments()["add|remove"].get<std::string>();
        // Only "add" and "remove", in lower case, are accepted.
        if (verb != "add" && verb != "remove")
            return line.fail("usage: blacklist add|remove BUNDLEID");
        return line.nonEmpty("bundleid", "bundle identifier");
    },
    [](ScenarioContext& device, const json& arguments) {
        const std::string identifier = arguments["bundleid"].get<std::string>();
        const bool add = arguments["add|remove"].get<std::string>() == "add";
        // The file is read at its host path rather than through SpringBoard. A missing key, or a
        // value that is not an array, leaves the list empty.
        Dictionary lists = platform::readDictionaryAtHostPath(device.device().hostPath(blacklistSystemPath).string());
        Array list;
        if (auto it = lists.find(blacklistKey); it != lists.end() && it->second.isArray())
            list = it->second.asArray();
        // Entries that are not strings never match and are kept as they are.
        auto listed = std::find_if(list.begin(), list.end(), [&](const Value& entry) { return entry.isString() && entry.asString() == identifier; });
        // Adding an identifier that is already listed, or removing one that is absent, changes
        // nothing, but the list is still written back.
        if (add && listed == list.end())
            list.emplace_back(identifier);
        // Only the first match is erased; since add never creates a repeat, that covers lists this
        // command has built.
        if (!add && listed != list.end())
            list.erase(listed);
        std::string error;
        // The whole list is written back under the key, replacing what was there.
        if (!device.device().writeKey(blacklistSystemPath, blacklistKey, Value(std::move(list)), error))
            return device.deviceFailure("cannot write the blacklist: " + error);
        return device.passed();
    } } };

}

}
