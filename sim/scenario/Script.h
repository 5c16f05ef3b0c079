#pragma once

// A scenario file: one command a line, blank lines and lines starting with
// '#' ignored. See docs/SCENARIOS.md for the language.

#include "sim/scenario/Command.h"

#include <string>
#include <vector>

namespace sim {

struct ScriptError {
    int line { 0 };
    std::string message;
};

// The longest `advance` a line may ask for: a month of device time.
inline constexpr double maximumAdvanceSeconds = 31 * 24 * 3600.0;

// Where a scenario starts: before `boot` (a scenario file), or on a device
// that is running already (commands sent to the interactive device).
enum class ScriptStart { BeforeBoot, Running };

class Script {
public:
    // Parses a whole scenario; false with the first error and its line.
    static bool parse(const std::string& source, Script& script, ScriptError& error, ScriptStart = ScriptStart::BeforeBoot);

    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

}
