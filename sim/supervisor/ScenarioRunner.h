#pragma once

// Runs a scenario (docs/SCENARIOS.md) as the supervisor of one simulated
// device: a fresh root with the product installed, a SpringBoard process on
// the manual clock, commands turned into files, touches, clock moves and
// state queries, and the device restarted whenever its restart program asks.

#include "sim/scenario/DeviceConfiguration.h"
#include "sim/scenario/Script.h"
#include "sim/supervisor/SimulatedDevice.h"
#include "sim/supervisor/SpringBoardProcess.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class ScenarioStatus : int {
    Passed = 0,
    ExpectationFailed = 1,
    ScriptError = 2,
    DeviceFailed = 3,
};

struct ScenarioPaths {
    // The build's device image folder, and any further images laid over it.
    std::vector<std::filesystem::path> deviceImages;
    std::filesystem::path springBoardProgram;
    std::filesystem::path restartProgram;    // sbreload
};

// A device that runs on its own (the interactive device), which a runner
// can be attached to: its commands then act on that device as it is.
struct RunningDevice {
    SimulatedDevice& device;
    SpringBoardProcess& springBoard;
    DeviceConfiguration configuration;
    // Restarts SpringBoard the way the running device does it.
    std::function<bool(std::string& error)> restart;
};

class ScenarioRunner {
public:
    ScenarioRunner(ScenarioPaths paths, std::ostream& out, std::ostream& err);
    // A runner of the commands of a running device: nothing is created, and
    // nothing is stopped when it goes.
    ScenarioRunner(const RunningDevice&, std::ostream& out, std::ostream& err);

    // Runs a scenario file; relative input files are found beside it.
    ScenarioStatus runFile(const std::filesystem::path& file);
    ScenarioStatus run(const std::string& source, const std::string& name, const std::filesystem::path& folder);
    // Runs lines on the running device the runner is attached to.
    ScenarioStatus runOnRunningDevice(const std::string& source, const std::string& name, const std::filesystem::path& folder);

private:
    ScenarioStatus execute(const Command&);
    ScenarioStatus scriptError(const Command&, const std::string& message);
    ScenarioStatus deviceFailure(const Command&, const std::string& message);

    bool editBlacklist(const Command&);
    bool boot(std::string& error);
    bool startSpringBoard(std::string& error);
    bool request(const nlohmann::json& request, std::string& error);
    bool state(nlohmann::json& state, std::string& error);
    // Touches at screen points; `hold` seconds pass between down and up.
    bool tap(double x, double y, double hold, std::string& error);
    bool drag(double x, double y, double dx, double dy, std::string& error);
    nlohmann::json offlineState() const;
    double currentTime() const;

    ScenarioPaths m_paths;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_name;
    std::filesystem::path m_folder;

    DeviceConfiguration m_configuration;
    std::unique_ptr<SimulatedDevice> m_ownDevice;
    std::unique_ptr<SpringBoardProcess> m_ownSpringBoard;
    SimulatedDevice& m_device;
    SpringBoardProcess& m_springBoard;
    std::function<bool(std::string& error)> m_restart;
    bool m_booted { false };
    // The device clock: seconds since 1970 once booted; before boot, the
    // advances made so far on top of the configured start.
    double m_time { 0 };
    double m_advanceBeforeBoot { 0 };
};

}
