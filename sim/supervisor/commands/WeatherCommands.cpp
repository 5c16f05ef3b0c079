// The weather commands: edit the device's weather source (before or after
// boot), and show or take away the lock screen's own weather widget.

#include "platform/services/weather/WeatherSource.h"
#include "sim/scenario/WeatherEdit.h"
#include "sim/scenario/Words.h"
#include "sim/supervisor/ScenarioContext.h"
#include "sim/supervisor/WeatherSourceFile.h"

namespace sim {

namespace {

using nlohmann::json;

// The words after `weather`, kept whole so that the edit can be read again
// when the command runs.
json tokensJson(const std::vector<Token>& tokens)
{
    // Each token becomes an object holding its raw text, its text and its quoted flag. The
    // position is dropped, and tokensFromJson restores it as 0.
    json words = json::array();
    for (const Token& token : tokens)
        words.push_back({ { "raw", token.raw }, { "text", token.text }, { "quoted", token.quoted } });
    return words;
}

std::vector<Token> tokensFromJson(const json& words)
{
    // The leading `weather` word is put back because parseWeatherEdit reads the whole line,
    // command word included, and the stored words lack it.
    std::vector<Token> tokens { Token { "weather", "weather", false, 0 } };
    for (const json& word : words)
        tokens.push_back(Token { word["raw"].get<std::string>(), word["text"].get<std::string>(), word["quoted"].get<bool>(), 0 });
    return tokens;
}

bool parseEdit(CommandLine& line)
{
    // The edit is parsed here only to reject a bad line early, and the result is thrown away. Only
    // the words are stored, to be parsed again when the command runs.
    std::vector<Token> tokens { Token { "weather", "weather", false, 0 } };
    tokens.insert(tokens.end(), line.tokens().begin(), line.tokens().end());
    WeatherEdit edit;
    std::string error;
    if (!parseWeatherEdit(tokens, edit, error))
        return line.fail(error);
    line.arguments()["words"] = tokensJson(line.tokens());
    return true;
}

const CommandRegistration weatherCommand { {
    "weather", "key=value \u2026", Phase::Any, parseEdit,
    [](ScenarioContext& device, const json& arguments) {
        WeatherEdit edit;
        std::string error;
        // A missing `words` reads as an empty list, which leaves only the `weather` word for the
        // parser.
        if (!parseWeatherEdit(tokensFromJson(arguments.value("words", json::array())), edit, error))
            return device.scriptError(error);
        // An edit that parsed but cannot be applied to the device is a device failure, not a
        // script error.
        if (!editWeatherSource(device.device(), edit, error))
            return device.deviceFailure(error);
        return device.passed();
    } } };

const CommandRegistration weatherAbsentCommand { {
    "weather absent", "", Phase::Any, nullptr,
    [](ScenarioContext& device, const json&) {
        std::string error;
        if (!removeWeatherSource(device.device(), error))
            return device.deviceFailure(error);
        return device.passed();
    } } };

const CommandRegistration weatherFileCommand { {
    "weather-file", "PATH", Phase::Any, nullptr,
    [](ScenarioContext& device, const json& arguments) {
        std::string bytes, error;
        // A file that cannot be read is the script's error. Failing to install it at the weather
        // source path is the device's.
        if (!device.readInput(arguments["path"].get<std::string>(), bytes, error))
            return device.scriptError(error);
        if (!device.device().installFile(bytes, platform::weather::sourcePath, error))
            return device.deviceFailure(error);
        return device.passed();
    },
    false, "path" } };

const CommandRegistration weatherWidgetCommand { {
    "weather-widget", "on|off", Phase::Running,
    [](CommandLine& line) {
        const std::string state = line.arguments()["on|off"].get<std::string>();
        // Anything but on or off gives no value. The stored argument is replaced by the parsed
        // value, so run sends that value as `shown`.
        auto shown = parseOnOff(state);
        if (!shown)
            return line.fail("weather-widget is on or off, not '" + state + "'");
        line.arguments()["on|off"] = *shown;
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "weather-widget" }, { "shown", arguments["on|off"] } });
    } } };

}

}
