// Commands for the status bar, applications and the system's events: open,
// wake, statusbar-style, statusbar-alpha, control-center, capsule,
// edit-icons, overlay, blacklist add, blacklist remove.

#include "sim/scenario/Numbers.h"
#include "sim/supervisor/ScenarioContext.h"

#include "platform/foundation/PropertyList.h"

#include <algorithm>

namespace sim {

namespace {

using nlohmann::json;

constexpr const char* blacklistSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";
constexpr const char* blacklistKey = "Disabled Apps";

constexpr const char* onOffArgument = "on|off";

// "on" or "off", kept as a boolean.
bool onOff(CommandLine& line)
{
    const std::string word = line.arguments()[onOffArgument].get<std::string>();
    if (word != "on" && word != "off")
        return line.fail("the last word must be on or off, not '" + word + "'");
    line.arguments()[onOffArgument] = word == "on";
    return true;
}

ScenarioStatus sendSwitch(ScenarioContext& device, const char* command, const json& arguments)
{
    return device.send({ { "cmd", command }, { "on", arguments[onOffArgument].get<bool>() } });
}

bool bundleIdentifier(CommandLine& line)
{
    return line.nonEmpty("bundleid", "bundle identifier");
}

// The blacklist as the settings pane's picker keeps it: a list of bundle
// identifiers, without repeats, in the order they were added.
ScenarioStatus editBlacklist(ScenarioContext& device, const json& arguments, bool add)
{
    std::string identifier = arguments["bundleid"].get<std::string>();
    std::string hostPath = device.device().hostPath(blacklistSystemPath).string();
    Dictionary lists = platform::readDictionaryAtHostPath(hostPath);
    Array list;
    if (auto it = lists.find(blacklistKey); it != lists.end() && it->second.isArray())
        list = it->second.asArray();
    auto listed = std::find_if(list.begin(), list.end(), [&](const Value& entry) { return entry.isString() && entry.asString() == identifier; });
    if (add && listed == list.end())
        list.emplace_back(identifier);
    if (!add && listed != list.end())
        list.erase(listed);
    std::string error;
    if (!device.device().writeKey(blacklistSystemPath, blacklistKey, Value(std::move(list)), error))
        return device.deviceFailure(error);
    return device.passed();
}

const CommandRegistration openCommand { {
    "open", "BUNDLEID", Phase::Running, bundleIdentifier,
    [](ScenarioContext& device, const json& arguments) {
        std::string error;
        json request { { "cmd", "open" }, { "bundleIdentifier", arguments["bundleid"] } };
        if (device.request(request, error))
            return device.passed();
        if (!device.springBoardRunning())
            return device.deviceFailure(error);
        return device.scriptError(error);
    } } };

const CommandRegistration wakeCommand { {
    "wake", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return device.send({ { "cmd", "wake" } }); } } };

const CommandRegistration statusBarStyleCommand { {
    "statusbar-style", "N", Phase::Running, [](CommandLine& line) { return line.integer("n"); },
    [](ScenarioContext& device, const json& arguments) { return device.send({ { "cmd", "statusbar-style" }, { "style", arguments["n"] } }); } } };

const CommandRegistration statusBarAlphaCommand { {
    "statusbar-alpha", "A [transformed]", Phase::Running,
    [](CommandLine& line) {
        if (!line.number("a"))
            return false;
        if (line.has("transformed") && line.arguments()["transformed"] != "transformed")
            return line.fail("the only word after A is transformed");
        line.arguments()["transformed"] = line.has("transformed");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "statusbar-alpha" }, { "alpha", arguments["a"] }, { "transformed", arguments["transformed"] } });
    } } };

const CommandRegistration controlCenterCommand { {
    "control-center", "on|off", Phase::Running, onOff,
    [](ScenarioContext& device, const json& arguments) { return sendSwitch(device, "control-center", arguments); } } };

const CommandRegistration capsuleCommand { {
    "capsule", "on|off", Phase::Running, onOff,
    [](ScenarioContext& device, const json& arguments) { return sendSwitch(device, "capsule", arguments); } } };

const CommandRegistration editIconsCommand { {
    "edit-icons", "on|off", Phase::Running, onOff,
    [](ScenarioContext& device, const json& arguments) { return sendSwitch(device, "edit-icons", arguments); } } };

const CommandRegistration overlayCommand { {
    "overlay", "SERVICE on|off", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("service", "service") && onOff(line); },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "overlay" }, { "service", arguments["service"] }, { "on", arguments[onOffArgument] } });
    } } };

const CommandRegistration blacklistCommand { {
    "blacklist", "add|remove BUNDLEID", Phase::Any,
    [](CommandLine& line) {
        const std::string action = line.arguments()["add|remove"].get<std::string>();
        if (action != "add" && action != "remove")
            return line.fail("blacklist takes add or remove, not '" + action + "'");
        line.arguments()["add|remove"] = action == "add";
        return bundleIdentifier(line);
    },
    [](ScenarioContext& device, const json& arguments) { return editBlacklist(device, arguments, arguments["add|remove"].get<bool>()); } } };

}

}
