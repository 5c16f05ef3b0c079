// Commands that read the device without acting on it: expect, dump, snapshot.

#include "sim/scenario/Expectation.h"
#include "sim/supervisor/ScenarioContext.h"

#include <algorithm>
#include <ostream>

namespace sim {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// JSON literals deeper than this are refused: nothing in the state nests
// nearly as deep, and comparing them recurses once a level.
constexpr int maximumValueDepth = 64;

// Finds the deepest bracket nesting outside string literals before any parsing, so json::parse
// never meets a literal deeper than the limit. "[1,{\"a\":[2]}]" gives 3, and "\"[[\"" gives 0.
int nestingDepth(const std::string& text)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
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

std::string compact(const json& value)
{
    // Output is on one line with no indentation. Invalid UTF-8 is replaced rather than making dump
    // throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

const CommandRegistration expectCommand { {
    "expect", "PATH OP VALUE\u2026", Phase::Any,
    [](CommandLine& line) {
        auto& arguments = line.arguments();
        std::vector<PathStep> steps;
        std::string message;
        // The path is kept in its raw token form. Checking it here makes a malformed path a parse
        // error before the device is asked anything.
        arguments["path"] = line.token("path")->raw;
        if (!parseStatePath(arguments["path"].get<std::string>(), steps, message))
            return line.fail(message);
        ExpectOperator op;
        arguments["op"] = line.token("op")->raw;
        if (!parseExpectOperator(arguments["op"].get<std::string>(), op))
            return line.fail("OP must be ==, !=, ~=, contains or !contains, not '" + arguments["op"].get<std::string>() + "'");
        // The value is the rest of the line, so arrays and objects may hold spaces.
        std::string valueText = line.restOfLine("value");
        if (nestingDepth(valueText) > maximumValueDepth)
            return line.fail("VALUE nests deeper than " + std::to_string(maximumValueDepth) + " levels");
        // With exceptions turned off, a malformed literal becomes a discarded value instead of
        // throwing.
        json value = json::parse(valueText, nullptr, false);
        if (value.is_discarded())
            return line.fail("VALUE must be a JSON literal, not '" + valueText + "'");
        if (op == ExpectOperator::Approximately && !isNumeric(value))
            return line.fail("~= compares numbers or arrays of numbers, not '" + valueText + "'");
        arguments["value"] = std::move(value);
        // The text is kept as written so that a failure shows the value exactly as the script gave
        // it.
        arguments["valueText"] = std::move(valueText);
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        // Only the part of the state the path starts in is asked for.
        std::vector<PathStep> steps;
        std::string message;
        std::vector<std::string> keys;
        // When the path does not parse or its first step is not a name, keys stays empty and the
        // state is requested with no keys.
        if (parseStatePath(arguments["path"].get<std::string>(), steps, message) && !steps.empty())
            if (const auto* key = std::get_if<std::string>(&steps.front()))
                keys.push_back(*key);
        json current;
        std::string error;
        // Failing to read the state is a device failure, not a failed expectation.
        if (!device.state(current, error, keys))
            return device.deviceFailure(error);
        Expectation expectation;
        expectation.path = arguments["path"].get<std::string>();
        expectation.opText = arguments["op"].get<std::string>();
        // The result is not checked because the operator already parsed when the line was read.
        parseExpectOperator(expectation.opText, expectation.op);
        expectation.value = arguments["value"];
        expectation.valueText = arguments["valueText"].get<std::string>();
        auto result = evaluate(expectation, current);
        if (result.held)
            return device.passed();
        // For == the expected value is shown alone; other operators are shown before it, as in
        // "contains \"wifi\"".
        std::string expected = expectation.op == ExpectOperator::Equal ? expectation.valueText : expectation.opText + " " + expectation.valueText;
        return device.expectationFailed("  path:     " + expectation.path + "\n"
            + "  expected: " + expected + "\n"
            + "  actual:   " + compact(result.actual) + (result.found ? "" : " (nothing at this path)") + "\n");
    },
    true } };

const CommandRegistration dumpCommand { {
    "dump", "", Phase::Any, nullptr,
    [](ScenarioContext& device, const json&) {
        json current;
        std::string error;
        if (!device.state(current, error))
            return device.deviceFailure(error);
        // Two-space indentation; std::endl flushes so the dump appears at once.
        device.out() << current.dump(2, ' ', false, json::error_handler_t::replace) << std::endl;
        return device.passed();
    },
    true } };

const CommandRegistration snapshotCommand { {
    "snapshot", "FILE", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("file", "file name"); },
    [](ScenarioContext& device, const json& arguments) {
        std::error_code code;
        fs::path file;
        std::string message;
        // outputPath decides where the file goes and may refuse the name, which is a script error.
        if (!device.outputPath(arguments["file"].get<std::string>(), file, message))
            return device.scriptError("cannot write the snapshot: " + message);
        // Only a regular file (or none yet) is written: opening a FIFO or a
        // device would block SpringBoard or write where no picture belongs.
        if (auto status = fs::status(file, code); fs::exists(status) && !fs::is_regular_file(status))
            return device.scriptError("cannot write the snapshot " + file.string() + ": not a regular file");
        // Any failure to create the folder is ignored; SpringBoard's request then reports why the
        // file could not be written.
        fs::create_directories(file.parent_path(), code);
        std::string error;
        if (!device.request({ { "cmd", "snapshot" }, { "path", file.string() } }, error)) {
            if (!device.springBoardRunning())
                return device.deviceFailure(error);
            return device.scriptError("cannot write the snapshot " + file.string() + ": " + error);
        }
        return device.passed();
    },
    true } };

}

}
