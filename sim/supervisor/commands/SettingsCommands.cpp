// Commands of the Settings app and the settings pane in it: they act on the
// front application's screen, through SpringBoard, which hands each request
// to the application's process (sim/springboard/requests/ApplicationRequests.cpp).

#include "sim/supervisor/ScenarioContext.h"

#include "sim/scenario/Words.h"

#include <cctype>

namespace sim {

namespace {

using nlohmann::json;

// A request to the Settings app. What the app refuses (no pane open, no such
// row) is a script error; a SpringBoard that went away is a device failure.
ScenarioStatus sendToSettingsApp(ScenarioContext& device, json request)
{
    // The request function fills this with the reason for a refusal; the checks below read it to
    // decide what kind of failure to report.
    std::string error;
    // The pane request is wrapped in an "app" envelope so SpringBoard can pass it on; a true
    // result means the application accepted it.
    if (device.request({ { "cmd", "app" }, { "request", std::move(request) } }, error))
        return device.passed();
    // SpringBoard's state is checked only after a failure, so the same error text becomes a device
    // failure when SpringBoard is gone and a script error when it still runs.
    if (!device.springBoardRunning())
        return device.deviceFailure(error);
    return device.scriptError(error);
}

// Builds {"cmd":"pane","action":…} and adds a key and a value only when there are any. For
// example, "pane switch wifi on" becomes
// {"cmd":"pane","action":"switch","key":"wifi","value":true}, while "pane open" sends the action
// alone.
ScenarioStatus paneRequest(ScenarioContext& device, const char* action, const json& arguments, json value = nullptr)
{
    json request { { "cmd", "pane" }, { "action", action } };
    // Only commands whose usage names KEY have this argument, so "pane open" and "pane scroll"
    // send no key.
    if (arguments.contains("key"))
        request["key"] = arguments["key"];
    // The default null stands for "no value"; every caller that passes one passes a bool, a number
    // or a string.
    if (!value.is_null())
        request["value"] = std::move(value);
    return sendToSettingsApp(device, std::move(request));
}

// Accepts exactly '#' followed by six hexadecimal digits in either case. "#1a2B3c" passes; "#abc"
// (wrong length) and "1a2b3c7" (no '#') fail.
bool isHexColor(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The cast keeps std::isxdigit defined for bytes above 127, such as those in UTF-8 text,
        // which a plain char would pass as negative.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// There is no parse step because the command takes no words; the arguments passed on hold no key.
const CommandRegistration paneOpenCommand { {
    "pane open", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "open", arguments); } } };

const CommandRegistration paneTapCommand { {
    "pane tap", "LABEL", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("label", "row label"); },
    [](ScenarioContext& device, const json& arguments) {
        // A row is named by its label rather than a settings key, so this request is built here
        // instead of through paneRequest.
        return sendToSettingsApp(device, { { "cmd", "pane" }, { "action", "tap" }, { "label", arguments["label"] } });
    } } };

const CommandRegistration paneSwitchCommand { {
    "pane switch", "KEY on|off", Phase::Running,
    [](CommandLine& line) {
        // Each argument is read under the lowercase form of its usage word, here "on|off".
        std::string state = line.arguments()["on|off"].get<std::string>();
        auto on = parseOnOff(state);
        if (!on)
            return line.fail("a switch is 'on' or 'off', not '" + state + "'");
        // The word is replaced by a bool in place, so the run step reads arguments["on|off"] as a
        // bool rather than as text.
        line.arguments()["on|off"] = *on;
        return line.nonEmpty("key", "settings key");
    },
    [](ScenarioContext& device, const json& arguments) {
        return paneRequest(device, "switch", arguments, arguments["on|off"].get<bool>());
    } } };

// VALUE must pass line.number and is sent as parsed.
const CommandRegistration paneSliderCommand { {
    "pane slider", "KEY VALUE", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("key", "settings key") && line.number("value"); },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "slider", arguments, arguments["value"]); } } };

// INDEX must pass line.integer; whether that segment exists is for the app to decide.
const CommandRegistration paneSegmentCommand { {
    "pane segment", "KEY INDEX", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("key", "settings key") && line.integer("index"); },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "segment", arguments, arguments["index"]); } } };

const CommandRegistration paneColorCommand { {
    "pane color", "KEY #RRGGBB", Phase::Running,
    [](CommandLine& line) {
        // The colour is only checked here and is sent unchanged, so "#ABCDEF" keeps its upper
        // case.
        std::string color = line.arguments()["#rrggbb"].get<std::string>();
        if (!isHexColor(color))
            return line.fail("a colour is # and six hexadecimal digits, not '" + color + "'");
        return line.nonEmpty("key", "settings key");
    },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "color", arguments, arguments["#rrggbb"]); } } };

// TEXT has no check of its own. It is turned into a JSON string explicitly before it is sent.
const CommandRegistration paneTextCommand { {
    "pane text", "KEY TEXT", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("key", "settings key"); },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "text", arguments, json(arguments["text"].get<std::string>())); } } };

// This builds the same request as "pane text" except for the action name.
const CommandRegistration paneTypeCommand { {
    "pane type", "KEY TEXT", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("key", "settings key"); },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "type", arguments, json(arguments["text"].get<std::string>())); } } };

// DY is checked as a number. The usage has no KEY, so only the action and the value are sent.
const CommandRegistration paneScrollCommand { {
    "pane scroll", "DY", Phase::Running,
    [](CommandLine& line) { return line.number("dy"); },
    [](ScenarioContext& device, const json& arguments) { return paneRequest(device, "scroll", arguments, arguments["dy"]); } } };

// The picker has a request of its own, addressed by bundle identifier rather than a pane key.
const CommandRegistration pickerToggleCommand { {
    "picker toggle", "BUNDLEID", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("bundleid", "bundle identifier"); },
    [](ScenarioContext& device, const json& arguments) {
        return sendToSettingsApp(device, { { "cmd", "picker" }, { "bundleIdentifier", arguments["bundleid"] } });
    } } };

const CommandRegistration backCommand { {
    "back", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return sendToSettingsApp(device, { { "cmd", "back" } }); } } };

// Only the exact words "show" and "hide" are accepted; the check is case-sensitive.
const CommandRegistration keyboardCommand { {
    "keyboard", "show|hide", Phase::Running,
    [](CommandLine& line) {
        std::string action = line.arguments()["show|hide"].get<std::string>();
        if (action != "show" && action != "hide")
            return line.fail("the keyboard can 'show' or 'hide', not '" + action + "'");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        // Comparing the word with "show" turns it into a bool: "show" sends true and "hide" sends
        // false.
        return sendToSettingsApp(device, { { "cmd", "keyboard" }, { "show", arguments["show|hide"] == "show" } });
    } } };

}

}
