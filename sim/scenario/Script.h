#pragma once

// A scenario file: one command a line, blank lines and lines starting with
// '#' ignored. Every line is checked against the command table
// (CommandTable.h) before anything runs; the commands are those of the
// libraries loaded (the supervisor's, sim_supervisor). See docs/SCENARIOS.md
// for the language.

#include "sim/scenario/CommandTable.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sim {

// One parsed line: the table entry it names and its checked arguments.
struct Command {
    const CommandDefinition* definition { nullptr };
    int line { 0 };
    std::string text;                // the line as written
    nlohmann::json arguments;        // by argument name, as the parse step left them

    const std::string& usage() const { return definition->usage; }
};

struct ScriptError {
    int line { 0 };
    std::string message;
};

// The longest `advance` a line may ask for: a month of device time.
inline constexpr double maximumAdvanceSeconds = 31 * 24 * 3600.0;

class Script {
public:
    // Parses a whole scenario; false with the first error and its line.
    static bool parse(const std::string& source, Script& script, ScriptError& error);

    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

}
