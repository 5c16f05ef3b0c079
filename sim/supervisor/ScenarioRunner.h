#pragma once

// Runs a scenario (docs/SCENARIOS.md) as the supervisor of one simulated
// device: the whole file is checked against the command table first, then a
// fresh device is made and each command executed in turn (see
// ScenarioContext.h for what commands act on, CommandTable.h for the table).

#include "sim/scenario/CommandTable.h"
#include "sim/supervisor/ScenarioContext.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace sim {

class ScenarioRunner {
public:
    ScenarioRunner(ScenarioPaths paths, std::ostream& out, std::ostream& err);

    // Runs a scenario file; relative input files are found beside it.
    ScenarioStatus runFile(const std::filesystem::path& file);
    ScenarioStatus run(const std::string& source, const std::string& name, const std::filesystem::path& folder);

private:
    ScenarioPaths m_paths;
    std::ostream& m_out;
    std::ostream& m_err;
};

}
