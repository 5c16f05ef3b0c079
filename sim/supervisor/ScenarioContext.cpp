/*
 * Ties one scenario run to a device, either one the context creates and owns with its SpringBoard
 * or a running device it is attached to, told apart by whether m_ownSpringBoard is set. run()
 * executes each command through the command table, counting a round for each command that does not
 * only observe, then honours a restart request. Every request passes through request(), which
 * stamps the round and adopts the device time SpringBoard answers with. Before boot the clock and
 * state come from the configuration and requests queue for the first SpringBoard.
 */
#include "sim/supervisor/ScenarioContext.h"

#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"
#include "sim/state/PropertyListJson.h"
#include "sim/supervisor/DeviceFileIO.h"
#include "sim/supervisor/SpringBoardLaunch.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <ostream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

// m_device and m_springBoard bind to the objects the unique_ptrs own, and m_round to m_ownRound;
// this holds because those members are declared, and so built, before the references.
ScenarioContext::ScenarioContext(const ScenarioPaths& paths, std::ostream& out, std::ostream& err, std::string name, fs::path folder)
    : m_paths(paths)
    , m_out(out)
    , m_err(err)
    , m_name(std::move(name))
    , m_folder(std::move(folder))
    , m_ownDevice(std::make_unique<SimulatedDevice>())
    , m_ownSpringBoard(std::make_unique<SpringBoardProcess>())
    , m_device(*m_ownDevice)
    , m_springBoard(*m_ownSpringBoard)
    , m_round(m_ownRound)
{
}

// No owned objects, so attached() is true; the round counter is the running device's own, so
// rounds keep rising across contexts instead of restarting at zero.
ScenarioContext::ScenarioContext(const RunningDevice& running, std::ostream& out, std::ostream& err, std::string name, fs::path folder)
    : m_out(out)
    , m_err(err)
    , m_name(std::move(name))
    , m_folder(std::move(folder))
    , m_configuration(running.configuration)
    , m_device(running.device)
    , m_springBoard(running.springBoard)
    , m_restart(running.restart)
    , m_sentFiles(running.sentFiles)
    , m_booted(true)
    , m_round(running.round)
{
}

ScenarioContext::~ScenarioContext()
{
    shutDown();
}

bool ScenarioContext::createDevice()
{
    std::error_code code;
    for (const auto& image : m_paths.deviceImages) {
        if (!fs::is_directory(image, code))
            m_err << "tavrin-sim: no device image at " << image.string() << "; the device runs without it\n";
    }
    std::string message;
    if (!m_device.create(m_paths.deviceImages, m_paths.restartProgram, message)) {
        m_err << m_name << ": device failure: " << message << "\n";
        return false;
    }
    return true;
}

ScenarioStatus ScenarioContext::run(const Command& command)
{
    m_command = &command;
    // Observing commands reuse the current round, so their requests do not make SpringBoard start
    // a new darwin list.
    if (!command.definition->entry.observes)
        ++m_round;
    ScenarioStatus status;
    try {
        status = command.definition->entry.execute(*this, command.arguments);
    } catch (const std::exception& exception) {
        // Only an answer of SpringBoard's that is not what it should be gets here.
        status = deviceFailure(std::string("unexpected answer from SpringBoard: ") + exception.what());
    }
    if (status != ScenarioStatus::Passed)
        return status;
    // The restart program may have asked for a new SpringBoard meanwhile.
    std::string message;
    // Before boot no request is taken, so a pending one waits; takeRestartRequest drains every
    // queued datagram and removes the request file, so several requests give one restart.
    if (m_booted && m_device.takeRestartRequest() && !startSpringBoard(message))
        return deviceFailure(message);
    return status;
}

ScenarioStatus ScenarioContext::finish()
{
    if (attached())
        return ScenarioStatus::Passed;
    std::string failure;
    if (m_springBoard.quit(failure))
        return ScenarioStatus::Passed;
    m_err << m_name << ": device failure at the end: " << failure << "\n";
    return ScenarioStatus::DeviceFailed;
}

void ScenarioContext::shutDown()
{
    if (!attached())
        m_springBoard.kill();
}

ScenarioStatus ScenarioContext::scriptError(const std::string& message)
{
    m_err << m_name << ":" << m_command->line << ": error: " << message << "\n    " << m_command->text << "\n";
    return ScenarioStatus::ScriptError;
}

ScenarioStatus ScenarioContext::deviceFailure(const std::string& message)
{
    m_err << m_name << ":" << m_command->line << ": device failure: " << message << "\n    " << m_command->text << "\n";
    if (!attached())
        m_springBoard.kill();
    return ScenarioStatus::DeviceFailed;
}

ScenarioStatus ScenarioContext::interrupted(const Command& command, int signal)
{
    m_command = &command;
    // m_command is set first because deviceFailure reports the command's line and text; strsignal
    // names the signal in words.
    return deviceFailure(std::string("interrupted (") + strsignal(signal) + ")");
}

ScenarioStatus ScenarioContext::expectationFailed(const std::string& details)
{
    m_err << m_name << ":" << m_command->line << ": expectation failed: " << m_command->text << "\n" << details;
    return ScenarioStatus::ExpectationFailed;
}

bool ScenarioContext::readInput(const std::string& word, std::string& bytes, std::string& error) const
{
    // A script's relative word is joined to the scenario's folder; nothing keeps it inside the
    // device root.
    if (!attached())
        return readInputFile(fs::path(word).is_absolute() ? fs::path(word) : m_folder / word, bytes, error);
    if (m_sentFiles) {
        // The word must match a sent file's key exactly; otherwise it is read from disk, but only
        // inside the root.
        if (auto sent = m_sentFiles->find(word); sent != m_sentFiles->end()) {
            bytes = sent->second;
            return true;
        }
    }
    fs::path path;
    return insideRoot(word, path, error) && readInputFile(path, bytes, error);
}

bool ScenarioContext::outputPath(const std::string& word, fs::path& path, std::string& error) const
{
    if (attached())
        return insideRoot(word, path, error);
    std::error_code code;
    path = fs::absolute(word, code);
    return true;
}

bool ScenarioContext::besideScenario(const std::string& word, fs::path& path, std::string& error) const
{
    if (attached())
        return insideRoot(word, path, error);
    path = fs::path(word).is_absolute() ? fs::path(word) : m_folder / word;
    return true;
}

bool ScenarioContext::insideRoot(const std::string& word, fs::path& path, std::string& error) const
{
    std::error_code code;
    fs::path root = fs::canonical(m_device.root(), code);
    fs::path named = fs::path(word).is_absolute() ? fs::path(word) : root / word;
    // weakly_canonical resolves links in the part of the path that exists, so a link inside the
    // root that points outside is caught.
    fs::path resolved = fs::weakly_canonical(named, code);
    fs::path relative = resolved.lexically_relative(root);
    // Rejected when the relative path starts with "..", e.g. root /tmp/tavrin-device-ab12 and word
    // ../x give resolved /tmp/x and relative ../x; also when resolution failed or the root could
    // not be made canonical.
    if (code || root.empty() || relative.empty() || *relative.begin() == "..") {
        error = "'" + word + "' is outside the device root " + root.string()
            + ": a running device's commands name only files inside it (tavrin-sim ctl sends files of yours as bytes)";
        return false;
    }
    path = resolved;
    return true;
}

double ScenarioContext::currentTime() const
{
    // Once booted, m_time is the time fixed at boot, then the latest time SpringBoard reported in
    // an answer.
    if (m_booted)
        return m_time;
    LocalDateTime local;
    parseLocalDateTime(m_configuration.now, local);
    // Before boot: the configured local start in the configured zone plus every advanceBeforeBoot
    // so far; e.g. a start of 09:00 and two advances of 30 s give 09:01.
    return secondsSince1970(local, m_configuration.timezone) + m_advanceBeforeBoot;
}

bool ScenarioContext::startSpringBoard(std::string& error)
{
    if (attached())
        return m_restart ? m_restart(error) : (error = "the running device cannot restart SpringBoard", false);
    SpringBoardLaunch launch = springBoardLaunch(m_device.root(), m_configuration, DeviceClock::Manual, m_time);
    // Commands given before `boot` reach the first SpringBoard before the
    // product loads, as the state of the device it boots into.
    if (!m_bootRequests.empty() && !addBootRequests(launch, m_device.root(), json(m_bootRequests), error))
        return false;
    // A restart is a fresh process at the current time; the old one goes first.
    m_springBoard.kill();
    if (!m_springBoard.start(m_paths.springBoardProgram.string(), launch.arguments, launch.environment, error))
        return false;
    ++m_springBoardStarts;
    // The new process learns the round it starts in, so what it posted while
    // starting counts to the command that started it.
    return request({ { "cmd", "idle" } }, error);
}

bool ScenarioContext::boot(std::string& error)
{
    // Read before m_booted is set, so currentTime still takes the configured start plus pre-boot
    // advances; once booted it would return m_time, still 0.
    m_time = currentTime();
    m_booted = true;
    bool started = startSpringBoard(error);
    // Queued requests are dropped whether or not the start succeeded, so a later start does not
    // replay them.
    m_bootRequests.clear();
    return started;
}

bool ScenarioContext::request(const json& message, json& response, std::string& error)
{
    json stamped = message;
    // The round stamp lets SpringBoard start a new darwin list when a command that acts begins.
    stamped["round"] = m_round;
    if (!m_springBoard.request(stamped, response, error))
        return false;
    // A numeric time in the answer becomes the device clock; answers without one leave it as it
    // was.
    if (auto it = response.find("time"); it != response.end() && it->is_number())
        m_time = it->get<double>();
    return true;
}

bool ScenarioContext::request(const json& message, std::string& error)
{
    json response;
    return request(message, response, error);
}

ScenarioStatus ScenarioContext::send(const json& message)
{
    std::string error;
    return request(message, error) ? ScenarioStatus::Passed : deviceFailure(error);
}

bool ScenarioContext::state(json& result, std::string& error, const std::vector<std::string>& keys)
{
    if (!m_booted) {
        // Before boot no process answers, so the keys are not applied and the whole offline
        // description is returned.
        result = offlineState();
        return true;
    }
    json message { { "cmd", "state" } };
    if (!keys.empty())
        message["keys"] = keys;
    json response;
    if (!request(message, response, error))
        return false;
    result = response.value("state", json::object());
    // The supervisor's start count is merged in when no keys are named or springboard is one of
    // them.
    if (keys.empty() || std::find(keys.begin(), keys.end(), "springboard") != keys.end())
        result["springboard"]["starts"] = m_springBoardStarts;
    return true;
}

json ScenarioContext::offlineState() const
{
    double time = currentTime();
    return {
        { "now", formatLocalDateTime(time, m_configuration.timezone) },
        { "time", time },
        { "os", m_configuration.os },
        { "screen", { { "width", m_configuration.width }, { "height", m_configuration.height }, { "scale", m_configuration.scale }, { "orientation", 1 } } },
        { "modules", json::array() },
        { "selectableModules", json::array() },
        { "pillTexts", json::object() },
        { "config", propertyListFileAsJson(m_device.hostPath(configSystemPath).string()) },
        { "container", nullptr },
        { "pill", nullptr },
        { "platter", nullptr },
        { "sounds", json::array() },
        { "darwin", json::array() },
        { "springboard", { { "starts", m_springBoardStarts } } },
    };
}

bool ScenarioContext::tap(double x, double y, double hold, std::string& error)
{
    if (!request({ { "cmd", "touch" }, { "phase", "down" }, { "x", x }, { "y", y } }, error))
        return false;
    // The advance runs only for a positive hold, so a hold of 0 sends down and up back to back.
    if (hold > 0 && !request({ { "cmd", "advance" }, { "seconds", hold } }, error))
        return false;
    return request({ { "cmd", "touch" }, { "phase", "up" }, { "x", x }, { "y", y } }, error);
}

bool ScenarioContext::drag(double x, double y, double dx, double dy, std::string& error, int steps)
{
    if (!request({ { "cmd", "touch" }, { "phase", "down" }, { "x", x }, { "y", y } }, error))
        return false;
    // Each move goes to the start plus step/steps of the offset: with steps 5 and dx 100, x moves
    // by 20, 40, 60, 80, 100; steps of 0 or less send no moves.
    for (int step = 1; step <= steps; ++step) {
        double t = double(step) / steps;
        if (!request({ { "cmd", "touch" }, { "phase", "move" }, { "x", x + dx * t }, { "y", y + dy * t } }, error))
            return false;
    }
    return request({ { "cmd", "touch" }, { "phase", "up" }, { "x", x + dx }, { "y", y + dy } }, error);
}

}
