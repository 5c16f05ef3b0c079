// Commands of the event pills' sources: volume buttons and level, accessory
// battery reports, bluetooth devices, notification banners and the network
// interface table. Those that do not touch the screen may come before
// `boot`: they are kept and reach SpringBoard as it first starts.

#include "sim/supervisor/ScenarioContext.h"

#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {

using nlohmann::json;

// Stores a JSON boolean under key in the request; the error names the key.
bool flagValue(CommandLine& line, const std::string& key, const std::string& value, json& request)
{
    auto flag = parseTrueFalse(value);
    if (!flag)
        return line.fail(key + " is true or false, not '" + value + "'");
    request[key] = *flag;
    return true;
}

// The value must be an integer within [low, high], compared as doubles; an out-of-range value gets
// the same message as a non-integer.
bool wholeValue(CommandLine& line, const std::string& key, const std::string& value, double low, double high, json& request)
{
    long long number = 0;
    if (!parseInteger(value, number) || double(number) < low || double(number) > high)
        return line.fail(key + " must be a whole number, not '" + value + "'");
    request[key] = number;
    return true;
}

// The request a line makes, kept in the arguments under "request".
bool keep(CommandLine& line, json request)
{
    // Replaces every parsed argument with the single request, so execution sees only "request".
    line.arguments() = { { "request", std::move(request) } };
    return true;
}

// SpringBoard refuses what cannot be (an address that is not paired, an
// interface that is not there): a script error while it runs.
ScenarioStatus ask(ScenarioContext& device, const json& request)
{
    // Before boot the request is queued for SpringBoard's first start and the line passes at once,
    // without knowing whether it will be accepted.
    if (!device.booted()) {
        device.sendAtBoot(request);
        return device.passed();
    }
    std::string error;
    if (device.request(request, error))
        return device.passed();
    // A refusal while SpringBoard runs is the script's error; a failure with SpringBoard down is
    // the device's.
    return device.springBoardRunning() ? device.scriptError(error) : device.deviceFailure(error);
}

ScenarioStatus askKept(ScenarioContext& device, const json& arguments)
{
    return ask(device, arguments["request"]);
}

const CommandRegistration pressCommand { {
    "press", "volume-up|volume-down", Phase::Running,
    [](CommandLine& line) {
        // The positional argument is stored under its usage word as the key.
        const std::string button = line.arguments()["volume-up|volume-down"].get<std::string>();
        if (button != "volume-up" && button != "volume-down")
            return line.fail("usage: press volume-up|volume-down");
        return keep(line, { { "cmd", "press" }, { "button", button } });
    },
    askKept } };

const CommandRegistration volumeCommand { {
    "volume", "L", Phase::Any,
    [](CommandLine& line) {
        if (!line.number("l"))
            return false;
        double level = line.arguments()["l"].get<double>();
        // The negated test also rejects NaN, which would pass a plain range test written the other
        // way round.
        if (!(level >= 0 && level <= 1))
            return line.fail("L is a level from 0 to 1");
        return keep(line, { { "cmd", "volume" }, { "level", level } });
    },
    askKept } };

const CommandRegistration accessoryCommand { {
    "accessory", "ID category=N percent=P [charging=true|false] [lowPower=true|false] [glyph=true|false]", Phase::Any,
    [](CommandLine& line) {
        const auto& words = line.tokens();
        // Word 0 is the identifier, and every later word must be key=value; a repeated key
        // overwrites the earlier one.
        if (words[0].text.empty())
            return line.fail("empty accessory identifier");
        json request { { "cmd", "accessory" }, { "id", words[0].text } };
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto setting = splitKeyValue(words[i].text);
            if (!setting || setting->key.empty())
                return line.fail("accessory settings are key=value, not '" + words[i].raw + "'");
            const std::string& key = setting->key;
            const std::string& value = setting->value;
            bool good = false;
            // Both numeric keys go through wholeValue: category between the long minimum and half
            // the long maximum, percent within ±1e15.
            if (key == "category")
                good = wholeValue(line, key, value, double(std::numeric_limits<long>::min()), double(std::numeric_limits<long>::max() / 2), request);
            else if (key == "percent")
                good = wholeValue(line, key, value, -1e15, 1e15, request);
            else if (key == "charging" || key == "lowPower" || key == "glyph")
                good = flagValue(line, key, value, request);
            else
                return line.fail("unknown accessory setting '" + key + "'");
            if (!good)
                return false;
        }
        // category and percent are required; the flags are optional and are sent only when given.
        if (!request.contains("category") || !request.contains("percent"))
            return line.fail("usage: accessory ID category=N percent=P [charging=true|false] [lowPower=true|false] [glyph=true|false]");
        return keep(line, std::move(request));
    },
    askKept } };

const CommandRegistration netCommand { {
    "net", "IFACE [up=true|false] [running=true|false] [rx=N] [tx=N]", Phase::Any,
    [](CommandLine& line) {
        const auto& words = line.tokens();
        if (words[0].text.empty())
            return line.fail("empty interface name");
        json request { { "cmd", "net" }, { "interface", words[0].text } };
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto setting = splitKeyValue(words[i].text);
            if (!setting || setting->key.empty())
                return line.fail("net settings are key=value, not '" + words[i].raw + "'");
            const std::string& key = setting->key;
            const std::string& value = setting->value;
            bool good = false;
            // No key is required, so a bare interface name is a valid request.
            if (key == "up" || key == "running")
                good = flagValue(line, key, value, request);
            else if (key == "rx" || key == "tx")
                good = wholeValue(line, key, value, 0, double(std::numeric_limits<uint32_t>::max()), request);
            else
                return line.fail("unknown net setting '" + key + "'");
            if (!good)
                return false;
        }
        return keep(line, std::move(request));
    },
    askKept } };

const CommandRegistration netRemoveCommand { {
    "net-remove", "IFACE", Phase::Any,
    [](CommandLine& line) {
        if (!line.nonEmpty("iface", "interface name"))
            return false;
        return keep(line, { { "cmd", "net-remove" }, { "interface", line.arguments()["iface"] } });
    },
    askKept } };

const CommandRegistration bluetoothPairCommand { {
    "bluetooth pair", "ADDRESS name=\"NAME\" [image=NAME]", Phase::Any,
    [](CommandLine& line) {
        const auto& words = line.tokens();
        if (words[0].text.empty())
            return line.fail("empty address");
        json request { { "cmd", "bluetooth" }, { "action", "pair" }, { "address", words[0].text } };
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto setting = splitKeyValue(words[i].text);
            // Only name and image are accepted, as text; a repeated key overwrites the earlier
            // one.
            if (!setting || (setting->key != "name" && setting->key != "image"))
                return line.fail("usage: bluetooth pair ADDRESS name=\"NAME\" [image=NAME]");
            request[setting->key] = setting->value;
        }
        if (!request.contains("name"))
            return line.fail("usage: bluetooth pair ADDRESS name=\"NAME\" [image=NAME]");
        return keep(line, std::move(request));
    },
    askKept } };

const CommandRegistration bluetoothConnectCommand { {
    "bluetooth", "connect|disconnect ADDRESS", Phase::Any,
    [](CommandLine& line) {
        // This form takes only connect and disconnect; pair and unpair have their own two-word
        // registrations.
        const std::string action = line.arguments()["connect|disconnect"].get<std::string>();
        if (action != "connect" && action != "disconnect")
            return line.fail("usage: bluetooth pair|connect|disconnect|unpair ADDRESS …");
        if (!line.nonEmpty("address", "address"))
            return false;
        return keep(line, { { "cmd", "bluetooth" }, { "action", action }, { "address", line.arguments()["address"] } });
    },
    askKept } };

const CommandRegistration bluetoothUnpairCommand { {
    "bluetooth unpair", "ADDRESS", Phase::Any,
    [](CommandLine& line) {
        if (!line.nonEmpty("address", "address"))
            return false;
        return keep(line, { { "cmd", "bluetooth" }, { "action", "unpair" }, { "address", line.arguments()["address"] } });
    },
    askKept } };

const CommandRegistration bannerCommand { {
    "banner", "app=BUNDLEID [appName=\"…\"] [title=\"…\"] [message=\"…\"] [icon=NAME|none] [id=ID] [list=true]", Phase::Running,
    [](CommandLine& line) {
        // Every word, the first included, is a setting. Only list is converted to a boolean; the
        // other keys stay text.
        json request { { "cmd", "banner" } };
        for (const auto& word : line.tokens()) {
            auto setting = splitKeyValue(word.text);
            if (!setting || setting->key.empty())
                return line.fail("banner settings are key=value, not '" + word.raw + "'");
            const std::string& key = setting->key;
            const std::string& value = setting->value;
            if (key == "list") {
                if (!flagValue(line, key, value, request))
                    return false;
            } else if (key == "app" || key == "appName" || key == "title" || key == "message" || key == "icon" || key == "id") {
                request[key] = value;
            } else {
                return line.fail("unknown banner setting '" + key + "'");
            }
        }
        // app must be present and non-empty; every other key is optional.
        if (!request.contains("app") || request["app"].get<std::string>().empty())
            return line.fail("banner needs app=BUNDLEID");
        return keep(line, std::move(request));
    },
    askKept } };

}

}
