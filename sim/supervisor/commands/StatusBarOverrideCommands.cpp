// The status-bar override, as a device simulator offers it for screenshots:
// statusbar-override with the values to show, and statusbar-override clear.

#include "sim/supervisor/ScenarioContext.h"

#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"

#include <set>

namespace sim {

namespace {

using nlohmann::json;

// This usage text is the reply to any malformed word and to a command given no fields.
constexpr const char* overrideUsage = "statusbar-override [time=\"9:41\"] [battery=0-100] [charging=true|false] [cellular=0-4] [wifi=0-3] [carrier=\"NAME\"]";

// Accepts a whole number from 0 to maximum, both ends included, and stores it in the request. With
// maximum 100, "battery=100" is stored and "battery=101" is refused.
bool levelValue(CommandLine& line, const std::string& key, const std::string& value, long long maximum, json& request)
{
    long long number = 0;
    if (!parseInteger(value, number) || number < 0 || number > maximum)
        return line.fail(key + " is a whole number from 0 to " + std::to_string(maximum) + ", not '" + value + "'");
    request[key] = number;
    return true;
}

const CommandRegistration overrideCommand { {
    "statusbar-override", "[time=\"9:41\"] [battery=0-100] [charging=true|false] [cellular=0-4] [wifi=0-3] [carrier=\"NAME\"]", Phase::Running,
    [](CommandLine& line) {
        // The request is built in full while the line is parsed, so the run step only sends it.
        json request { { "cmd", "statusbar-override" } };
        std::set<std::string> seen;
        for (const Token& word : line.tokens()) {
            auto setting = splitKeyValue(word.text);
            // Words without '=' and words with an empty key both get the usage text.
            if (!setting || setting->key.empty())
                return line.fail("usage: " + std::string(overrideUsage));
            const std::string& key = setting->key;
            const std::string& value = setting->value;
            // The repeat check comes before the field-name check, so "foo=1 foo=2" is reported as
            // given twice rather than as unknown.
            if (!seen.insert(key).second)
                return line.fail(key + " is given twice");
            if (key == "time" || key == "carrier") {
                // Time and carrier are sent as written, with no check of their form; an empty
                // value is accepted.
                request[key] = value;
            } else if (key == "charging") {
                auto charging = parseTrueFalse(value);
                if (!charging)
                    return line.fail("charging is true or false, not '" + value + "'");
                request[key] = *charging;
            } else if (key == "battery" || key == "cellular" || key == "wifi") {
                // Maxima by field: battery 100, cellular 4, wifi 3.
                if (!levelValue(line, key, value, key == "battery" ? 100 : key == "cellular" ? 4 : 3, request))
                    return false;
            } else {
                return line.fail("unknown status-bar field '" + key + "' (time, battery, charging, cellular, wifi, carrier)");
            }
        }
        // At least one field is required.
        if (seen.empty())
            return line.fail("usage: " + std::string(overrideUsage));
        // The parsed words are dropped and only the finished request is kept.
        line.arguments() = { { "request", std::move(request) } };
        return true;
    },
    [](ScenarioContext& device, const json& arguments) { return device.send(arguments["request"]); } } };

const CommandRegistration clearCommand { {
    "statusbar-override clear", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return device.send({ { "cmd", "statusbar-override-clear" } }); } } };

}

}
