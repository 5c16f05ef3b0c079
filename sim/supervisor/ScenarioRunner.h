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
#include <utility>
#include <vector>

namespace sim {

// The longest scenario file the runner reads.
inline constexpr std::size_t maximumScenarioSize = 16 * 1024 * 1024;

class ScenarioRunner {
public:
    ScenarioRunner(ScenarioPaths paths, std::ostream& out, std::ostream& err);

    // Runs a scenario file; relative input files are found beside it.
    ScenarioStatus runFile(const std::filesystem::path& file);
    ScenarioStatus run(const std::string& source, const std::string& name, const std::filesystem::path& folder);

    // `device` keys set before the scenario's first line, as if a `device`
    // line came first: the scenario's own keys win.
    using DeviceKeys = std::vector<std::pair<std::string, std::string>>;
    void setDeviceKeys(DeviceKeys keys) { m_deviceKeys = std::move(keys); }

private:
    ScenarioPaths m_paths;
    DeviceKeys m_deviceKeys;
    std::ostream& m_out;
    std::ostream& m_err;
};

}
