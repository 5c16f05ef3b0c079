#include "sim/supervisor/ScenarioRunner.h"

#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"
#include "sim/state/PropertyListJson.h"

#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

namespace {

constexpr const char* settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
constexpr const char* configPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";
constexpr const char* blacklistPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";
constexpr const char* blacklistKey = "Disabled Apps";

// The distance of the swipes, in points, and the steps a finger takes on the way.
constexpr double swipeDistance = 100;
constexpr int swipeSteps = 5;
// A long press is held for the recognizer's minimum duration.
constexpr double longPressSeconds = 0.5;

std::optional<Value> plistValue(const std::optional<json>& value)
{
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return Value(value->get<bool>());
    if (value->is_number_integer())
        return Value(value->get<long long>());
    if (value->is_number())
        return Value(value->get<double>());
    return Value(value->get<std::string>());
}

bool centreOf(const json& frame, double& x, double& y)
{
    if (!frame.is_array() || frame.size() != 4)
        return false;
    for (const auto& number : frame) {
        if (!number.is_number())
            return false;
    }
    x = frame[0].get<double>() + frame[2].get<double>() / 2;
    y = frame[1].get<double>() + frame[3].get<double>() / 2;
    return true;
}

}

ScenarioRunner::ScenarioRunner(ScenarioPaths paths, std::ostream& out, std::ostream& err)
    : m_paths(std::move(paths))
    , m_out(out)
    , m_err(err)
    , m_ownDevice(std::make_unique<SimulatedDevice>())
    , m_ownSpringBoard(std::make_unique<SpringBoardProcess>())
    , m_device(*m_ownDevice)
    , m_springBoard(*m_ownSpringBoard)
{
}

ScenarioRunner::ScenarioRunner(const RunningDevice& running, std::ostream& out, std::ostream& err)
    : m_out(out)
    , m_err(err)
    , m_configuration(running.configuration)
    , m_device(running.device)
    , m_springBoard(running.springBoard)
    , m_restart(running.restart)
{
    m_booted = true;
}

ScenarioStatus ScenarioRunner::runOnRunningDevice(const std::string& source, const std::string& name, const fs::path& folder)
{
    m_name = name;
    m_folder = folder;
    Script script;
    ScriptError error;
    if (!Script::parse(source, script, error, ScriptStart::Running)) {
        m_err << m_name << ":" << error.line << ": error: " << error.message << "\n";
        return ScenarioStatus::ScriptError;
    }
    for (const auto& command : script.commands()) {
        ScenarioStatus status;
        try {
            status = execute(command);
        } catch (const std::exception& exception) {
            status = deviceFailure(command, std::string("unexpected answer from SpringBoard: ") + exception.what());
        }
        if (status != ScenarioStatus::Passed)
            return status;
    }
    return ScenarioStatus::Passed;
}

ScenarioStatus ScenarioRunner::runFile(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        m_err << file.string() << ": error: cannot read the scenario\n";
        return ScenarioStatus::ScriptError;
    }
    std::ostringstream source;
    source << stream.rdbuf();
    std::error_code code;
    fs::path folder = fs::absolute(file, code).parent_path();
    return run(source.str(), file.string(), folder);
}

ScenarioStatus ScenarioRunner::run(const std::string& source, const std::string& name, const fs::path& folder)
{
    m_name = name;
    m_folder = folder;
    Script script;
    ScriptError error;
    if (!Script::parse(source, script, error)) {
        m_err << m_name << ":" << error.line << ": error: " << error.message << "\n";
        return ScenarioStatus::ScriptError;
    }
    std::string message;
    std::error_code code;
    for (const auto& image : m_paths.deviceImages) {
        if (!fs::is_directory(image, code))
            m_err << "tavrin-sim: no device image at " << image.string() << "; the device runs without it\n";
    }
    if (!m_device.create(m_paths.deviceImages, m_paths.restartProgram, message)) {
        m_err << m_name << ": device failure: " << message << "\n";
        return ScenarioStatus::DeviceFailed;
    }
    for (const auto& command : script.commands()) {
        ScenarioStatus status;
        try {
            // The notifications a command posts are those since the last one that acts.
            bool observes = command.kind == CommandKind::Expect || command.kind == CommandKind::Dump || command.kind == CommandKind::Snapshot;
            if (m_booted && !observes && !request({ { "cmd", "mark" } }, message))
                return deviceFailure(command, message);
            status = execute(command);
        } catch (const std::exception& exception) {
            // Only an answer of SpringBoard's that is not what it should be gets here.
            status = deviceFailure(command, std::string("unexpected answer from SpringBoard: ") + exception.what());
        }
        if (status != ScenarioStatus::Passed)
            return status;
        // The restart program may have asked for a new SpringBoard meanwhile.
        if (m_booted && m_device.takeRestartRequest() && !startSpringBoard(message))
            return deviceFailure(command, message);
    }
    m_springBoard.kill();
    return ScenarioStatus::Passed;
}

ScenarioStatus ScenarioRunner::scriptError(const Command& command, const std::string& message)
{
    m_err << m_name << ":" << command.line << ": error: " << message << "\n    " << command.text << "\n";
    return ScenarioStatus::ScriptError;
}

ScenarioStatus ScenarioRunner::deviceFailure(const Command& command, const std::string& message)
{
    m_err << m_name << ":" << command.line << ": device failure: " << message << "\n    " << command.text << "\n";
    // A running device restarts SpringBoard itself when it is gone.
    if (!m_restart)
        m_springBoard.kill();
    return ScenarioStatus::DeviceFailed;
}

double ScenarioRunner::currentTime() const
{
    if (m_booted)
        return m_time;
    LocalDateTime local;
    parseLocalDateTime(m_configuration.now, local);
    return secondsSince1970(local, m_configuration.timezone) + m_advanceBeforeBoot;
}

bool ScenarioRunner::startSpringBoard(std::string& error)
{
    if (m_restart)
        return m_restart(error);
    const auto& c = m_configuration;
    std::vector<std::string> arguments {
        "--device-root", m_device.root().string(),
        "--os", c.os,
        "--width", formatNumber(c.width),
        "--height", formatNumber(c.height),
        "--scale", formatNumber(c.scale),
        "--idiom", c.idiom,
        "--locale", c.locale,
        "--timezone", c.timezone,
        "--time", formatNumber(m_time),
        "--clock", "manual",
    };
    std::vector<std::string> environment {
        "TAVRIN_DEVICE_ROOT=" + m_device.root().string(),
        "TAVRIN_OS_VERSION=" + c.os,
        "TAVRIN_BUNDLE_IDENTIFIER=com.apple.springboard",
        "TAVRIN_LOCALE=" + c.locale,
        "TAVRIN_TIMEZONE=" + c.timezone,
    };
    // A restart is a fresh process at the current time; the old one goes first.
    m_springBoard.kill();
    if (!m_springBoard.start(m_paths.springBoardProgram.string(), arguments, environment, error))
        return false;
    return true;
}

bool ScenarioRunner::boot(std::string& error)
{
    m_time = currentTime();
    m_booted = true;
    return startSpringBoard(error);
}

bool ScenarioRunner::request(const json& message, std::string& error)
{
    json response;
    if (!m_springBoard.request(message, response, error))
        return false;
    if (auto it = response.find("time"); it != response.end() && it->is_number())
        m_time = it->get<double>();
    return true;
}

bool ScenarioRunner::state(json& result, std::string& error)
{
    if (!m_booted) {
        result = offlineState();
        return true;
    }
    json response;
    if (!m_springBoard.request({ { "cmd", "state" } }, response, error))
        return false;
    m_time = response.value("time", m_time);
    result = response.value("state", json::object());
    return true;
}

json ScenarioRunner::offlineState() const
{
    double time = currentTime();
    return {
        { "now", formatLocalDateTime(time, m_configuration.timezone) },
        { "time", time },
        { "os", m_configuration.os },
        { "screen", { { "width", m_configuration.width }, { "height", m_configuration.height }, { "scale", m_configuration.scale } } },
        { "modules", json::array() },
        { "config", propertyListFileAsJson(m_device.hostPath(configPath).string()) },
        { "container", nullptr },
        { "pill", nullptr },
        { "platter", nullptr },
        { "sounds", json::array() },
    };
}

bool ScenarioRunner::tap(double x, double y, double hold, std::string& error)
{
    if (!request({ { "cmd", "touch" }, { "phase", "down" }, { "x", x }, { "y", y } }, error))
        return false;
    if (hold > 0 && !request({ { "cmd", "advance" }, { "seconds", hold } }, error))
        return false;
    return request({ { "cmd", "touch" }, { "phase", "up" }, { "x", x }, { "y", y } }, error);
}

bool ScenarioRunner::drag(double x, double y, double dx, double dy, std::string& error)
{
    if (!request({ { "cmd", "touch" }, { "phase", "down" }, { "x", x }, { "y", y } }, error))
        return false;
    for (int step = 1; step <= swipeSteps; ++step) {
        double t = double(step) / swipeSteps;
        if (!request({ { "cmd", "touch" }, { "phase", "move" }, { "x", x + dx * t }, { "y", y + dy * t } }, error))
            return false;
    }
    return request({ { "cmd", "touch" }, { "phase", "up" }, { "x", x + dx }, { "y", y + dy } }, error);
}

// The blacklist as the settings pane's picker keeps it: bundle identifiers
// without repeats, in the order they were added.
bool ScenarioRunner::editBlacklist(const Command& command)
{
    std::string identifier = command.request["bundleIdentifier"].get<std::string>();
    bool add = command.request["add"].get<bool>();
    std::string hostPath = m_device.hostPath(blacklistPath).string();
    Dictionary lists = platform::readDictionaryAtHostPath(hostPath);
    Array list;
    if (auto it = lists.find(blacklistKey); it != lists.end() && it->second.isArray())
        list = it->second.asArray();
    auto listed = std::find_if(list.begin(), list.end(), [&](const Value& entry) { return entry.isString() && entry.asString() == identifier; });
    if (add && listed == list.end())
        list.emplace_back(identifier);
    if (!add && listed != list.end())
        list.erase(listed);
    std::string error;
    return m_device.writeKey(blacklistPath, blacklistKey, Value(std::move(list)), error);
}

ScenarioStatus ScenarioRunner::execute(const Command& command)
{
    std::string error;
    auto device = [&](bool ok) { return ok ? ScenarioStatus::Passed : deviceFailure(command, error); };

    switch (command.kind) {
    case CommandKind::Device:
        for (const auto& [key, value] : command.device) {
            if (!m_configuration.set(key, value, error))
                return scriptError(command, error);
        }
        return ScenarioStatus::Passed;
    case CommandKind::Setting:
    case CommandKind::Config: {
        const char* path = command.kind == CommandKind::Setting ? settingsPath : configPath;
        if (!m_device.writeKey(path, command.key, plistValue(command.value), error))
            return deviceFailure(command, error);
        return ScenarioStatus::Passed;
    }
    case CommandKind::SettingsFile: {
        fs::path source = fs::path(command.path).is_absolute() ? fs::path(command.path) : m_folder / command.path;
        if (!m_device.installFile(source, settingsPath, error))
            return scriptError(command, error);
        return ScenarioStatus::Passed;
    }
    case CommandKind::Boot:
        return device(boot(error));
    case CommandKind::Respring:
        return device(startSpringBoard(error));
    case CommandKind::Advance:
        if (!m_booted) {
            m_advanceBeforeBoot += command.seconds;
            return ScenarioStatus::Passed;
        }
        return device(request({ { "cmd", "advance" }, { "seconds", command.seconds } }, error));
    case CommandKind::TapPoint:
        return device(tap(command.x, command.y, 0, error));
    case CommandKind::TapPill:
    case CommandKind::LongPressPill:
    case CommandKind::SwipeLeftPill: {
        json current;
        if (!state(current, error))
            return deviceFailure(command, error);
        double x = 0, y = 0;
        // The pill's frame, or where the pill would be when none shows.
        bool found = centreOf(current["pill"].is_object() ? current["pill"].value("frame", json()) : json(), x, y);
        if (!found && current["container"].is_object() && current["container"]["containerView"].is_object())
            found = centreOf(current["container"]["containerView"].value("frame", json()), x, y);
        if (!found)
            return scriptError(command, "there is no pill on the screen (no pill container)");
        if (command.kind == CommandKind::SwipeLeftPill)
            return device(drag(x, y, -swipeDistance, 0, error));
        return device(tap(x, y, command.kind == CommandKind::LongPressPill ? longPressSeconds : 0, error));
    }
    case CommandKind::SwipeUp:
        return device(drag(command.x, command.y, 0, -swipeDistance, error));
    case CommandKind::Touch:
        return device(request({ { "cmd", "touch" }, { "phase", command.phase }, { "x", command.x }, { "y", command.y } }, error));
    case CommandKind::TapCandidate: {
        json current;
        if (!state(current, error))
            return deviceFailure(command, error);
        const json& container = current["container"];
        if (container.is_object() && container["candidates"].is_array()) {
            for (const auto& candidate : container["candidates"]) {
                double x = 0, y = 0;
                if (candidate.value("identifier", "") == command.identifier && centreOf(candidate.value("frame", json()), x, y))
                    return device(tap(x, y, 0, error));
            }
        }
        return scriptError(command, "no candidate '" + command.identifier + "' on the screen (is the selection mode open?)");
    }
    case CommandKind::Rotate:
        return device(request({ { "cmd", "rotate" }, { "orientation", command.orientation } }, error));
    case CommandKind::Lock:
        return device(request({ { "cmd", "lock" } }, error));
    case CommandKind::Unlock:
        return device(request({ { "cmd", "unlock" } }, error));
    case CommandKind::Home:
        return device(request({ { "cmd", "home" } }, error));
    case CommandKind::SystemRequest:
        if (request(command.request, error))
            return ScenarioStatus::Passed;
        // SpringBoard refuses what cannot be, such as an application that is not installed.
        return m_springBoard.isRunning() ? scriptError(command, error) : deviceFailure(command, error);
    case CommandKind::Blacklist:
        return editBlacklist(command) ? ScenarioStatus::Passed : deviceFailure(command, "cannot write the blacklist");
    case CommandKind::Dump: {
        json current;
        if (!state(current, error))
            return deviceFailure(command, error);
        m_out << current.dump(2, ' ', false, json::error_handler_t::replace) << std::endl;
        return ScenarioStatus::Passed;
    }
    case CommandKind::Snapshot: {
        std::error_code code;
        fs::path file = fs::absolute(command.path, code);
        fs::create_directories(file.parent_path(), code);
        if (!request({ { "cmd", "snapshot" }, { "path", file.string() } }, error)) {
            if (!m_springBoard.isRunning())
                return deviceFailure(command, error);
            return scriptError(command, "cannot write the snapshot " + file.string() + ": " + error);
        }
        return ScenarioStatus::Passed;
    }
    case CommandKind::Expect: {
        json current;
        if (!state(current, error))
            return deviceFailure(command, error);
        const auto& expectation = command.expectation;
        auto result = evaluate(expectation, current);
        if (result.held)
            return ScenarioStatus::Passed;
        std::string expected = expectation.op == ExpectOperator::Equal ? expectation.valueText : expectation.opText + " " + expectation.valueText;
        m_err << m_name << ":" << command.line << ": expectation failed: " << command.text << "\n"
              << "  path:     " << expectation.path << "\n"
              << "  expected: " << expected << "\n"
              << "  actual:   " << result.actual.dump(-1, ' ', false, json::error_handler_t::replace)
              << (result.found ? "" : " (nothing at this path)") << "\n";
        return ScenarioStatus::ExpectationFailed;
    }
    }
    return scriptError(command, "unsupported command");
}

}
