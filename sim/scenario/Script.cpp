#include "sim/scenario/Script.h"

#include "sim/scenario/DeviceConfiguration.h"
#include "sim/scenario/Numbers.h"
#include "sim/scenario/Token.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace sim {

namespace {

// JSON literals deeper than this are refused: nothing in the state nests
// nearly as deep, and comparing them recurses once a level.
constexpr int maximumValueDepth = 64;

int nestingDepth(const std::string& text)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

struct Parser {
    bool booted { false };
    ScriptError& error;

    bool fail(std::string message)
    {
        error.message = std::move(message);
        return false;
    }

    bool arity(const std::vector<Token>& words, std::size_t count, const char* usage)
    {
        if (words.size() == count + 1)
            return true;
        return fail(std::string("usage: ") + usage);
    }

    bool needsDevice(const std::string& name)
    {
        if (booted)
            return true;
        return fail("'" + name + "' needs a running device; 'boot' first");
    }

    bool number(const Token& word, double& result, const char* what)
    {
        if (parseDecimal(word.text, result))
            return true;
        return fail(std::string(what) + " must be a number, not '" + word.raw + "'");
    }

    // `setting` and `config` values: true, false, an integer, a real with a
    // dot, a double-quoted string, or absent.
    bool settingValue(const Token& word, std::optional<nlohmann::json>& value)
    {
        long long integer = 0;
        double real = 0;
        if (word.quoted)
            value = word.text;
        else if (word.raw == "absent")
            value.reset();
        else if (word.raw == "true" || word.raw == "false")
            value = word.raw == "true";
        else if (parseInteger(word.raw, integer))
            value = integer;
        else if (word.raw.find_first_of(".eE") != std::string::npos && parseDecimal(word.raw, real))
            value = real;
        else
            return fail("value must be true, false, an integer, a real, a double-quoted string or absent, not '" + word.raw + "'");
        return true;
    }

    bool command(const std::string& line, const std::vector<Token>& words, Command& command)
    {
        const std::string& name = words[0].raw;
        auto is = [&](std::size_t index, const char* word) { return words.size() > index && words[index].raw == word; };

        if (name == "device") {
            if (booted)
                return fail("'device' must come before 'boot'");
            command.kind = CommandKind::Device;
            DeviceConfiguration check;
            for (std::size_t i = 1; i < words.size(); ++i) {
                auto equals = words[i].text.find('=');
                if (equals == std::string::npos || equals == 0)
                    return fail("device settings are key=value, not '" + words[i].raw + "'");
                std::string key = words[i].text.substr(0, equals);
                std::string value = words[i].text.substr(equals + 1);
                std::string message;
                if (!check.set(key, value, message))
                    return fail(message);
                command.device.emplace_back(key, value);
            }
            return true;
        }
        if (name == "setting" || name == "config") {
            command.kind = name == "setting" ? CommandKind::Setting : CommandKind::Config;
            if (!arity(words, 2, name == "setting" ? "setting KEY VALUE" : "config KEY VALUE"))
                return false;
            if (words[1].text.empty())
                return fail("empty key");
            command.key = words[1].text;
            return settingValue(words[2], command.value);
        }
        if (name == "settings-file") {
            command.kind = CommandKind::SettingsFile;
            if (!arity(words, 1, "settings-file PATH"))
                return false;
            if (words[1].text.empty())
                return fail("empty path");
            command.path = words[1].text;
            return true;
        }
        if (name == "boot") {
            command.kind = CommandKind::Boot;
            if (!arity(words, 0, "boot"))
                return false;
            if (booted)
                return fail("the device is already running; use 'respring' to restart SpringBoard");
            booted = true;
            return true;
        }
        if (name == "respring") {
            command.kind = CommandKind::Respring;
            return arity(words, 0, "respring") && needsDevice(name);
        }
        if (name == "advance") {
            command.kind = CommandKind::Advance;
            if (!arity(words, 1, "advance SECONDS") || !number(words[1], command.seconds, "SECONDS"))
                return false;
            if (command.seconds < 0 || command.seconds > maximumAdvanceSeconds)
                return fail("SECONDS must lie between 0 and " + formatNumber(maximumAdvanceSeconds) + " (31 days)");
            return true;
        }
        if (name == "tap" && is(1, "pill")) {
            command.kind = CommandKind::TapPill;
            return arity(words, 1, "tap pill") && needsDevice("tap pill");
        }
        if (name == "tap" && is(1, "candidate")) {
            command.kind = CommandKind::TapCandidate;
            if (!arity(words, 2, "tap candidate ID") || !needsDevice("tap candidate"))
                return false;
            command.identifier = words[2].text;
            return true;
        }
        if (name == "tap") {
            command.kind = CommandKind::TapPoint;
            return arity(words, 2, "tap X Y | tap pill | tap candidate ID") && number(words[1], command.x, "X")
                && number(words[2], command.y, "Y") && needsDevice(name);
        }
        if (name == "longpress") {
            command.kind = CommandKind::LongPressPill;
            if (!is(1, "pill"))
                return fail("usage: longpress pill");
            return arity(words, 1, "longpress pill") && needsDevice("longpress pill");
        }
        if (name == "swipe" && is(1, "left")) {
            command.kind = CommandKind::SwipeLeftPill;
            if (!is(2, "pill"))
                return fail("usage: swipe left pill");
            return arity(words, 2, "swipe left pill") && needsDevice("swipe left pill");
        }
        if (name == "swipe" && is(1, "up")) {
            command.kind = CommandKind::SwipeUp;
            return arity(words, 3, "swipe up X Y") && number(words[2], command.x, "X") && number(words[3], command.y, "Y")
                && needsDevice("swipe up");
        }
        if (name == "swipe")
            return fail("usage: swipe left pill | swipe up X Y");
        if (name == "touch") {
            command.kind = CommandKind::Touch;
            if (!arity(words, 3, "touch down|move|up X Y"))
                return false;
            command.phase = words[1].raw;
            if (command.phase != "down" && command.phase != "move" && command.phase != "up")
                return fail("the touch phase is down, move or up, not '" + words[1].raw + "'");
            return number(words[2], command.x, "X") && number(words[3], command.y, "Y") && needsDevice(name);
        }
        if (name == "rotate") {
            command.kind = CommandKind::Rotate;
            long long orientation = 0;
            if (!arity(words, 1, "rotate N"))
                return false;
            if (!parseInteger(words[1].raw, orientation) || orientation < 1 || orientation > 4)
                return fail("N must be 1 (portrait), 2 (upside down), 3 (landscape right) or 4 (landscape left), not '" + words[1].raw + "'");
            command.orientation = static_cast<int>(orientation);
            return needsDevice(name);
        }
        static const std::map<std::string, CommandKind> plain {
            { "lock", CommandKind::Lock },
            { "unlock", CommandKind::Unlock },
            { "home", CommandKind::Home },
        };
        if (auto it = plain.find(name); it != plain.end()) {
            command.kind = it->second;
            return arity(words, 0, name.c_str()) && needsDevice(name);
        }
        if (name == "dump") {
            command.kind = CommandKind::Dump;
            return arity(words, 0, "dump");
        }
        if (name == "snapshot") {
            command.kind = CommandKind::Snapshot;
            if (!arity(words, 1, "snapshot FILE"))
                return false;
            if (words[1].text.empty())
                return fail("empty file name");
            command.path = words[1].text;
            return needsDevice(name);
        }
        if (name == "expect") {
            command.kind = CommandKind::Expect;
            if (words.size() < 4)
                return fail("usage: expect PATH OP VALUE");
            auto& expectation = command.expectation;
            expectation.path = words[1].raw;
            std::vector<PathStep> steps;
            std::string message;
            if (!parseStatePath(expectation.path, steps, message))
                return fail(message);
            expectation.opText = words[2].raw;
            if (!parseExpectOperator(expectation.opText, expectation.op))
                return fail("OP must be ==, !=, ~= or contains, not '" + expectation.opText + "'");
            // The value is the rest of the line, so arrays and objects may hold spaces.
            expectation.valueText = line.substr(words[3].offset);
            while (!expectation.valueText.empty() && (expectation.valueText.back() == ' ' || expectation.valueText.back() == '\t'))
                expectation.valueText.pop_back();
            if (nestingDepth(expectation.valueText) > maximumValueDepth)
                return fail("VALUE nests deeper than " + std::to_string(maximumValueDepth) + " levels");
            expectation.value = nlohmann::json::parse(expectation.valueText, nullptr, false);
            if (expectation.value.is_discarded())
                return fail("VALUE must be a JSON literal, not '" + expectation.valueText + "'");
            if (expectation.op == ExpectOperator::Approximately && !isNumeric(expectation.value))
                return fail("~= compares numbers or arrays of numbers, not '" + expectation.valueText + "'");
            return true;
        }
        std::string message;
        if (parseSystemCommand(words, command, booted, message))
            return message.empty() || fail(message);
        return fail("unknown command '" + name + "'");
    }
};

}

bool Script::parse(const std::string& source, Script& script, ScriptError& error, ScriptStart start)
{
    script.m_commands.clear();
    Parser parser { start == ScriptStart::Running, error };
    std::istringstream stream(source);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        error.line = number;
        if (line.find('\0') != std::string::npos) {
            error.message = "the line holds a NUL character";
            return false;
        }
        std::vector<Token> words;
        if (!tokenize(line, words, error.message))
            return false;
        Command command;
        command.line = number;
        command.text = line.substr(first);
        if (!parser.command(line, words, command))
            return false;
        script.m_commands.push_back(std::move(command));
    }
    error = {};
    return true;
}

}
