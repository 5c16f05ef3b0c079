// Commands that set the device up and move its clock: device, setting,
// config, settings-file, boot, respring, advance.

#include "platform/render/Image.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"
#include "sim/supervisor/ScenarioContext.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

using nlohmann::json;

// The largest picture the renderer draws, in pixels a side.
constexpr double maximumScreenPixels = render::maxImageDimension;

// `setting` and `config` values: true, false, an integer, a real with a dot
// or an exponent, a double-quoted string, or absent (stored as null: remove
// the key).
bool settingValue(CommandLine& line)
{
    if (!line.nonEmpty("key", "key"))
        return false;
    const Token& word = *line.token("value");
    // The converted value replaces the raw "value" argument in place.
    json& value = line.arguments()["value"];
    long long integer = 0;
    double real = 0;
    // Order matters. Quoting wins, so "true" in quotes stays a string; an unquoted 12 becomes an
    // integer; only a word holding '.', 'e' or 'E' is tried as a real, so 12 is never stored as
    // 12.0.
    if (word.quoted)
        value = word.text;
    else if (word.raw == "absent")
        value = nullptr;
    else if (auto flag = parseTrueFalse(word.raw))
        value = *flag;
    else if (parseInteger(word.raw, integer))
        value = integer;
    else if (word.raw.find_first_of(".eE") != std::string::npos && parseDecimal(word.raw, real))
        value = real;
    else
        return line.fail("value must be true, false, an integer, a real, a double-quoted string or absent, not '" + word.raw + "'");
    return true;
}

// Turns the stored JSON back into a property-list value. A null from `absent` becomes no value,
// which is handed on to the device's writeKey.
std::optional<Value> propertyListValue(const json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_boolean())
        return Value(value.get<bool>());
    if (value.is_number_integer())
        return Value(value.get<long long>());
    if (value.is_number())
        return Value(value.get<double>());
    // Anything else must be a string, the only other kind settingValue stores.
    return Value(value.get<std::string>());
}

ScenarioStatus writeKey(ScenarioContext& device, const char* path, const json& arguments)
{
    std::string error;
    if (!device.device().writeKey(path, arguments["key"].get<std::string>(), propertyListValue(arguments["value"]), error))
        return device.deviceFailure(error);
    return device.passed();
}

// A file that cannot be read is the scenario's error; one that cannot be
// written, the device's.
ScenarioStatus installFile(ScenarioContext& device, const char* path, const json& arguments)
{
    std::string bytes, error;
    if (!device.readInput(arguments["path"].get<std::string>(), bytes, error))
        return device.scriptError(error);
    if (!device.device().installFile(bytes, path, error))
        return device.deviceFailure(error);
    return device.passed();
}

bool nonEmptyPath(CommandLine& line)
{
    return line.nonEmpty("path", "path");
}

const CommandRegistration deviceCommand { {
    "device", "key=value \u2026", Phase::Setup,
    [](CommandLine& line) {
        // Each pair is applied to a scratch configuration, so a bad key or value fails while
        // parsing, before anything runs.
        DeviceConfiguration check;
        json settings = json::array();
        for (const auto& word : line.tokens()) {
            auto setting = splitKeyValue(word.text);
            if (!setting || setting->key.empty())
                return line.fail("device settings are key=value, not '" + word.raw + "'");
            const std::string& key = setting->key;
            const std::string& value = setting->value;
            std::string message;
            if (!check.set(key, value, message))
                return line.fail(message);
            settings.push_back({ key, value });
        }
        // A model sets the screen as a whole; the line's own sizes change it, wherever they stand.
        std::stable_partition(settings.begin(), settings.end(), [](const json& setting) { return setting[0] == "device"; });
        line.arguments() = { { "settings", std::move(settings) } };
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        std::string error;
        for (const auto& setting : arguments["settings"]) {
            // The pairs are applied to the live configuration in the reordered sequence; a refusal
            // here is the scenario's error.
            if (!device.configuration().set(setting[0].get<std::string>(), setting[1].get<std::string>(), error))
                return device.scriptError(error);
        }
        // Checked once the line's keys add up: width, height and scale may come on separate lines.
        const auto& configuration = device.configuration();
        // Points times scale, rounded up: width 390 at scale 3 gives 1170 pixels.
        double widthPixels = std::ceil(configuration.width * configuration.scale);
        double heightPixels = std::ceil(configuration.height * configuration.scale);
        if (widthPixels > maximumScreenPixels || heightPixels > maximumScreenPixels)
            return device.scriptError("the screen would be " + formatNumber(widthPixels) + "x" + formatNumber(heightPixels)
                + " pixels; width and height times scale must be at most " + formatNumber(maximumScreenPixels));
        return device.passed();
    } } };

const CommandRegistration settingCommand { {
    "setting", "KEY VALUE", Phase::Any, settingValue,
    [](ScenarioContext& device, const json& arguments) { return writeKey(device, settingsSystemPath, arguments); } } };

const CommandRegistration settingsFileCommand { {
    "settings-file", "PATH", Phase::Any, nonEmptyPath,
    [](ScenarioContext& device, const json& arguments) { return installFile(device, settingsSystemPath, arguments); }, false, "path" } };

const CommandRegistration configCommand { {
    "config", "KEY VALUE", Phase::Any, settingValue,
    [](ScenarioContext& device, const json& arguments) { return writeKey(device, configSystemPath, arguments); } } };

const CommandRegistration configFileCommand { {
    "config-file", "PATH", Phase::Any, nonEmptyPath,
    [](ScenarioContext& device, const json& arguments) { return installFile(device, configSystemPath, arguments); }, false, "path" } };

const CommandRegistration bootCommand { {
    "boot", "", Phase::Any,
    [](CommandLine& line) {
        // booted() is tracked while parsing, so a second `boot` in a script fails before anything
        // runs.
        if (line.booted())
            return line.fail("the device is already running; use 'respring' to restart SpringBoard");
        line.booted() = true;
        return true;
    },
    [](ScenarioContext& device, const json&) {
        std::string error;
        return device.boot(error) ? device.passed() : device.deviceFailure(error);
    } } };

const CommandRegistration respringCommand { {
    "respring", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) {
        std::string error;
        return device.startSpringBoard(error) ? device.passed() : device.deviceFailure(error);
    } } };

const CommandRegistration advanceCommand { {
    "advance", "SECONDS", Phase::Any,
    [](CommandLine& line) {
        if (!line.number("seconds"))
            return false;
        double seconds = line.arguments()["seconds"].get<double>();
        // The same bound applies whether the clock moves before or after boot.
        if (seconds < 0 || seconds > maximumAdvanceSeconds)
            return line.fail("SECONDS must lie between 0 and " + formatNumber(maximumAdvanceSeconds) + " (31 days)");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        double seconds = arguments["seconds"].get<double>();
        // Before boot the clock is moved through advanceBeforeBoot; afterwards an advance command
        // is sent to the device and its status returned.
        if (!device.booted()) {
            device.advanceBeforeBoot(seconds);
            return device.passed();
        }
        return device.send({ { "cmd", "advance" }, { "seconds", seconds } });
    } } };

}

}
