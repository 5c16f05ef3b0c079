#pragma once

// The scenario runner's commands, one table: each entry holds a command's
// words, its arguments, the phase it may run in, a parse step and an execute
// step. The parser, the executor, the usage in error messages and the check
// of docs/SCENARIOS.md all read this table and nothing else.
//
// How to add a command
// --------------------
// 1. Write a file of your own under sim/supervisor/commands/ (the build
//    picks up every file of that folder) holding one registration:
//
//      const sim::CommandRegistration postCommand { {
//          "post", "NAME", sim::Phase::Running,
//          nullptr,                                          // no checks beyond the arguments' count
//          [](sim::ScenarioContext& device, const nlohmann::json& arguments) {
//              return device.send({ { "cmd", "post" }, { "name", arguments["name"] } });
//          } } };
//
//    - words: the command's fixed words ("tap candidate", "longpress pill").
//    - arguments: as shown in the usage, each a capitalised name that
//      becomes a key of `arguments` in lower case holding the word's text
//      ("ID" -> arguments["id"]); "[NAME]" is optional; "NAME…" takes the
//      rest of the line (at least one word); a lone "…" after a name lets
//      that name repeat any number of times, none included.
//    - phase: Any, Setup (only before `boot`) or Running (only after it).
//    - parse (may be nullptr): checks and converts `line.arguments()` before
//      anything runs, using CommandLine's helpers (number, integer, fail…),
//      so a bad line fails the scenario with exit 2 before it starts.
//    - execute: acts through ScenarioContext (sim/supervisor/ScenarioContext.h)
//      and answers its status: device.passed(), device.scriptError(…),
//      device.deviceFailure(…), or device.send(request) for a SpringBoard
//      request whose failure is a device failure.
//    - observes (optional): true for commands that only read the device
//      (expect, dump, snapshot); every other command starts a new round of
//      the state's `darwin` list.
//    - readsFile (optional, last field): the argument that names a file the
//      command reads ("path"); the command reads it with
//      ScenarioContext::readInput, and `tavrin-sim ctl` sends its bytes.
// 2. If the command needs SpringBoard to do something new, add a request
//    kind: see sim/springboard/ControlRequests.h (one registration too).
// 3. Document the command in docs/SCENARIOS.md as `WORDS ARGUMENTS`, exactly
//    as the usage reads: a test fails for any entry the document does not
//    name. Add a scenario under tests/sim/scenarios/.

#include "sim/scenario/Token.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sim {

class ScenarioContext;

enum class ScenarioStatus : int {
    Passed = 0,
    ExpectationFailed = 1,
    ScriptError = 2,
    DeviceFailed = 3,
};

enum class Phase {
    Any,        // before or after boot
    Setup,      // only before boot
    Running,    // only once the device runs
};

// What a parse step reads: the line's arguments, already counted, and each
// named argument's text in `arguments()`, which the step may convert in place.
class CommandLine {
public:
    // Names each argument word after the definition's argument names.
    CommandLine(const std::string& line, const std::vector<Token>& tokens, const std::vector<std::string>& names,
        nlohmann::json& arguments, bool& booted);

    nlohmann::json& arguments() { return m_arguments; }
    // The words after the command's own words.
    const std::vector<Token>& tokens() const { return m_tokens; }
    bool has(const char* name) const { return m_arguments.contains(name); }
    const Token* token(const char* name) const;
    // The line from a named argument to its end, trailing blanks removed.
    std::string restOfLine(const char* name) const;

    // Convert a named argument in place; false with "NAME must be a number,
    // not '…'" (or an integer) when it is not one.
    bool number(const char* name);
    bool integer(const char* name);
    // Refuses an empty word: "empty WHAT".
    bool nonEmpty(const char* name, const char* what);
    bool fail(std::string message);

    // Whether `boot` came on an earlier line; only `boot` changes it.
    bool& booted() { return m_booted; }

    const std::string& error() const { return m_error; }

private:
    const std::string& m_line;
    const std::vector<Token>& m_tokens;
    const std::vector<std::string>& m_names;
    nlohmann::json& m_arguments;
    bool& m_booted;
    std::string m_error;
};

using CommandParse = bool (*)(CommandLine&);
using CommandExecute = ScenarioStatus (*)(ScenarioContext&, const nlohmann::json& arguments);

struct CommandEntry {
    const char* words;
    const char* arguments;
    Phase phase;
    CommandParse parse;
    CommandExecute execute;
    bool observes { false };
    const char* readsFile { nullptr };
};

// An entry as the table keeps it, with what its texts say worked out once.
struct CommandDefinition {
    CommandEntry entry;
    std::vector<std::string> words;
    std::vector<std::string> argumentNames;  // keys of `arguments`, in order
    std::size_t minimum { 0 };
    std::size_t maximum { 0 };               // SIZE_MAX: no limit
    bool restOfLine { false };
    std::string usage;                       // "WORDS ARGUMENTS"
};

void registerCommand(const CommandEntry&);
struct CommandRegistration {
    explicit CommandRegistration(const CommandEntry& entry) { registerCommand(entry); }
};

// Every registered command, in the order of registration.
const std::vector<CommandDefinition>& commandTable();

}
