#pragma once

// What a scenario command acts on (CommandTable.h): the device's folder and
// description, the SpringBoard process and its control channel, the clock,
// and the reports of the command being run. One context lives for one run
// of a scenario; commands run one after another on the supervisor's thread.

#include "sim/scenario/CommandTable.h"
#include "sim/scenario/DeviceConfiguration.h"
#include "sim/scenario/Script.h"
#include "sim/supervisor/SimulatedDevice.h"
#include "sim/supervisor/SpringBoardProcess.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct ScenarioPaths {
    // The build's device image folder, and any further images laid over it.
    std::vector<std::filesystem::path> deviceImages;
    std::filesystem::path springBoardProgram;
    std::filesystem::path restartProgram;    // sbreload
};

// A device that runs on its own (the interactive device), which a context
// can be attached to: its commands then act on that device as it is.
struct RunningDevice {
    SimulatedDevice& device;
    SpringBoardProcess& springBoard;
    DeviceConfiguration configuration;
    // Restarts SpringBoard the way the running device does it.
    std::function<bool(std::string& error)> restart;
    // The device's count of commands that act on it, kept across contexts.
    long long& round;
    // The bytes of the files the commands name, as `tavrin-sim ctl` read
    // them, keyed by the word that names each; the other files a command
    // names must lie inside the device's root.
    const std::map<std::string, std::string>* sentFiles { nullptr };
};

class ScenarioContext {
public:
    ScenarioContext(const ScenarioPaths& paths, std::ostream& out, std::ostream& err, std::string name, std::filesystem::path folder);
    // A context of a running device: it is booted already, nothing is
    // created, SpringBoard restarts through the device's own callback and is
    // never killed by the context.
    ScenarioContext(const RunningDevice& running, std::ostream& out, std::ostream& err, std::string name, std::filesystem::path folder);
    ~ScenarioContext();
    ScenarioContext(const ScenarioContext&) = delete;
    ScenarioContext& operator=(const ScenarioContext&) = delete;

    // Creates the device's folder; false with the failure reported.
    bool createDevice();
    // Runs one command; then restarts SpringBoard if its restart program asked.
    ScenarioStatus run(const Command&);
    // Ends a script that ran through: SpringBoard is asked to quit, and one
    // that ends badly then (a sanitizer's report at its exit among them)
    // fails it. Attached, the device goes on.
    ScenarioStatus finish();
    // Ends SpringBoard at once (after a failure, or when interrupted).
    void shutDown();

    // --- Results of the command being run ---
    ScenarioStatus passed() const { return ScenarioStatus::Passed; }
    // Exit 2 with the line: the scenario asked for something that cannot be.
    ScenarioStatus scriptError(const std::string& message);
    // Exit 3 with the line: the device failed; SpringBoard is killed (a
    // running device restarts it itself).
    ScenarioStatus deviceFailure(const std::string& message);
    // Stops for a signal before `command` runs: SpringBoard is killed.
    ScenarioStatus interrupted(const Command& command, int signal);
    // Exit 1: prints the failing line, then `details` (lines of "  key: value").
    ScenarioStatus expectationFailed(const std::string& details);
    const Command& command() const { return *m_command; }

    // --- The device ---
    DeviceConfiguration& configuration() { return m_configuration; }
    SimulatedDevice& device() { return m_device; }
    bool booted() const { return m_booted; }
    // The bytes of a file the command names (DeviceFileIO.h). A script's
    // files are relative to the scenario's folder; on a running device they
    // are the bytes sent with the command, or files inside its root.
    bool readInput(const std::string& word, std::string& bytes, std::string& error) const;
    // Where a file the command writes goes: a script's wherever it says
    // (relative to the working folder), a running device's only inside its root.
    bool outputPath(const std::string& word, std::filesystem::path& path, std::string& error) const;
    // A file kept beside the scenario, read and written (a reference picture
    // and what a failed comparison leaves): a script's relative to the
    // scenario's folder, a running device's only inside its root.
    bool besideScenario(const std::string& word, std::filesystem::path& path, std::string& error) const;
    std::ostream& out() { return m_out; }

    // The device time in seconds since 1970 (before boot: the configured
    // start plus the advances so far).
    double currentTime() const;
    void advanceBeforeBoot(double seconds) { m_advanceBeforeBoot += seconds; }

    // --- SpringBoard ---
    bool boot(std::string& error);
    // A fresh SpringBoard at the current time, the old one killed.
    bool startSpringBoard(std::string& error);
    bool springBoardRunning() const { return m_springBoard.isRunning(); }
    // The SpringBoard process, for what watches it from outside (its memory,
    // its descriptors); -1 when none runs.
    pid_t springBoardPid() const { return m_springBoard.pid(); }
    // One request of the control channel (sim/springboard/ControlRequests.h);
    // false with SpringBoard's error or the channel's.
    bool request(const nlohmann::json& request, std::string& error);
    bool request(const nlohmann::json& request, nlohmann::json& response, std::string& error);
    // A request of a command given before `boot`, answered in order by the
    // first SpringBoard before the product loads.
    void sendAtBoot(const nlohmann::json& request) { m_bootRequests.push_back(request); }
    // A request whose failure is a device failure: the usual last step of a command.
    ScenarioStatus send(const nlohmann::json& request);
    // The state of docs/SCENARIOS.md (before boot: the device's description);
    // only its top-level keys named, when some are.
    bool state(nlohmann::json& state, std::string& error, const std::vector<std::string>& keys = {});

    // Touches at screen points; `hold` seconds pass between down and up.
    bool tap(double x, double y, double hold, std::string& error);
    // A drag moves the finger in `steps` equal moves, no time passing.
    bool drag(double x, double y, double dx, double dy, std::string& error, int steps = 5);

private:
    nlohmann::json offlineState() const;
    // A path of a running device's command, with its links resolved, when it
    // lies inside the device's root.
    bool insideRoot(const std::string& word, std::filesystem::path& path, std::string& error) const;

    bool attached() const { return !m_ownSpringBoard; }

    ScenarioPaths m_paths;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_name;
    std::filesystem::path m_folder;
    const Command* m_command { nullptr };

    DeviceConfiguration m_configuration;
    // What the context made itself; none when it is attached to a running device.
    std::unique_ptr<SimulatedDevice> m_ownDevice;
    std::unique_ptr<SpringBoardProcess> m_ownSpringBoard;
    SimulatedDevice& m_device;
    SpringBoardProcess& m_springBoard;
    std::function<bool(std::string& error)> m_restart;
    const std::map<std::string, std::string>* m_sentFiles { nullptr };
    bool m_booted { false };
    // SpringBoard processes started since the device was made.
    int m_springBoardStarts { 0 };
    // Counts the commands that act on the device; SpringBoard starts a new
    // `darwin` list whenever a request carries a new round.
    long long m_ownRound { 0 };
    long long& m_round;
    std::vector<nlohmann::json> m_bootRequests;
    // The device clock: seconds since 1970 once booted; before boot, the
    // advances made so far on top of the configured start.
    double m_time { 0 };
    double m_advanceBeforeBoot { 0 };
};

}
