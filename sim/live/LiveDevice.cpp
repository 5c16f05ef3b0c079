#include "sim/live/LiveDevice.h"

#include "platform/foundation/LineChannel.h"

#include "sim/live/RecordingWorld.h"
#include "sim/live/SampleData.h"
#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Numbers.h"
#include "sim/scenario/Script.h"
#include "sim/state/PropertyListJson.h"
#include "sim/supervisor/SpringBoardLaunch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

namespace {

// How often the watcher looks for restart requests and exits.
constexpr auto watchInterval = std::chrono::milliseconds(200);
// A SpringBoard that ends sooner than this after its start is restarted
// after a pause that doubles each time, up to the longest pause.
constexpr auto quickExit = std::chrono::seconds(5);
constexpr double longestPauseSeconds = 8;
// The largest message SpringBoard may stream: a whole screen of the largest
// size that repeats nowhere, each tile's header and stretch heads included.
constexpr std::size_t maximumMessageBytes = std::size_t(16384) * 16384 * 4 + std::size_t(16384 / 64) * (16384 / 64) * 7 * 4;
// Numbered touches: how many pages' counts are kept, and how long a touch
// waits for the earlier ones of its page.
constexpr std::size_t maximumTouchingPages = 16;
constexpr auto touchTurnWait = std::chrono::seconds(1);
// On the real clock `advance` waits as long as it says. A long one waits in
// slices of this many seconds, each far within the time SpringBoard has to
// answer, and lets other requests in between.
constexpr double advanceSliceSeconds = 1;
constexpr auto pauseBetweenSlices = std::chrono::milliseconds(1);

double wallClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool readExactly(int fd, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = ::read(fd, data + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += std::size_t(count);
    }
    return true;
}

}

LiveDevice::LiveDevice(LiveOptions options, ScenarioPaths paths)
    : m_options(std::move(options))
    , m_paths(std::move(paths))
{
    m_screen.onShown([this](std::uint64_t frame) { tellFramesShown(frame); });
}

void LiveDevice::tellFramesShown(std::uint64_t frame)
{
    const std::string line = json { { "type", "shown" }, { "frame", frame } }.dump() + "\n";
    std::lock_guard lock(m_streamMutex);
    // Never blocks a page: SpringBoard reads these as they come, and one lost
    // only makes it wait a little for its next frame.
    if (m_streamFD >= 0)
        (void)::send(m_streamFD, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

LiveDevice::~LiveDevice()
{
    stop();
}

const fs::path& LiveDevice::root() const
{
    return m_device.root();
}

bool LiveDevice::start(const fs::path& root, bool created, std::string& error)
{
    if (!m_device.open(root, m_paths.deviceImages, m_paths.restartProgram, error))
        return false;
    if (created)
        fillWithSampleData(m_device, wallClock(), m_options.device.timezone);
    std::lock_guard lock(m_mutex);
    if (!startSpringBoardLocked(error))
        return false;
    m_watcher = std::thread([this] { watch(); });
    return true;
}

void LiveDevice::stop()
{
    if (m_stopped.exchange(true))
        return;
    m_stopping = true;
    m_wake.notify_all();
    m_touchTaken.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
    {
        std::lock_guard lock(m_mutex);
        killSpringBoardLocked();
    }
    for (auto& reader : m_readers) {
        if (reader.joinable())
            reader.join();
    }
    m_screen.stop();
    m_log.stop();
}

void LiveDevice::interrupt()
{
    m_stopping = true;
    m_wake.notify_all();
    m_touchTaken.notify_all();
    // Not yet reaped (that takes the lock), so the number is still its own.
    if (pid_t pid = m_springBoardPID.load(); pid > 0)
        ::kill(pid, SIGKILL);
}

void LiveDevice::killSpringBoardLocked()
{
    m_springBoardPID = -1;
    m_springBoard.kill();
}

int LiveDevice::springBoardPID()
{
    std::lock_guard lock(m_mutex);
    return m_springBoard.pid();
}

bool LiveDevice::startSpringBoardLocked(std::string& error)
{
    SpringBoardLaunch launch = springBoardLaunch(m_device.root(), m_options.device, DeviceClock::Real);
    // SpringBoard forgets its pairings when it ends; the device does not.
    if (json pairings = pairingRequests(m_device); !pairings.empty()) {
        std::string ignored;
        addBootRequests(launch, m_device.root(), pairings, ignored);
    }
    killSpringBoardLocked();
    if (m_stopping) {
        error = "the device is stopping";
        return false;
    }
    // The reader of the old process ends at its channel's end.
    for (auto& reader : m_readers) {
        if (reader.joinable())
            reader.join();
    }
    m_readers.clear();

    auto started = std::chrono::steady_clock::now();
    auto reader = [this, started](int fd) {
        // Known from here on, so that an interrupt ends a SpringBoard that hangs at boot.
        m_springBoardPID = m_springBoard.pid();
        {
            std::lock_guard lock(m_streamMutex);
            m_streamFD = fd;
        }
        m_readers.emplace_back([this, fd, started] { readEvents(fd, started); });
    };
    if (!m_springBoard.start(m_paths.springBoardProgram.string(), launch.arguments, launch.environment, error, reader)) {
        m_log.add({ { "type", "device" }, { "time", wallClock() }, { "message", "SpringBoard did not start: " + error } });
        return false;
    }
    m_startedAt = started;
    m_springBoardPID = m_springBoard.pid();
    m_log.add({ { "type", "device" }, { "time", wallClock() },
        { "message", "SpringBoard started (process " + std::to_string(m_springBoard.pid()) + ")" } });
    return true;
}

void LiveDevice::readEvents(int fd, std::chrono::steady_clock::time_point started)
{
    platform::LineChannel lines(fd);
    std::string& buffer = lines.pending();
    bool first = true;
    std::string line;
    std::string payload;
    while (lines.next(line)) {
        json header = json::parse(line, nullptr, false);
        if (!header.is_object())
            break;
        std::size_t bytes = header.value("bytes", std::size_t(0));
        if (bytes > maximumMessageBytes)
            break;
        // What the line reader took beyond the line belongs to the payload.
        payload = buffer.substr(0, std::min(bytes, buffer.size()));
        buffer.erase(0, payload.size());
        if (payload.size() < bytes) {
            std::size_t have = payload.size();
            payload.resize(bytes);
            if (!readExactly(fd, payload.data() + have, bytes - have))
                break;
        }
        std::string type = header.value("type", "");
        try {
            if (type == "frame" && m_screen.apply(header, payload) && first) {
                first = false;
                m_bootSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            } else if (type == "notification") {
                header.erase("bytes");
                m_log.add(std::move(header));
            }
        } catch (const json::exception&) {
            // A message of another shape is skipped.
        }
    }
    std::lock_guard lock(m_streamMutex);
    if (m_streamFD == fd)
        m_streamFD = -1;
    ::close(fd);
}

void LiveDevice::watch()
{
    std::unique_lock lock(m_mutex);
    bool restartDue = false;
    auto restartAt = std::chrono::steady_clock::now();
    while (!m_stopping) {
        m_wake.wait_for(lock, watchInterval, [&] { return m_stopping.load(); });
        if (m_stopping)
            break;
        std::string message;
        if (m_device.takeRestartRequest()) {
            m_log.add({ { "type", "device" }, { "time", wallClock() }, { "message", "restart requested; SpringBoard restarts" } });
            m_quickRestarts = 0;
            restartDue = true;
            restartAt = std::chrono::steady_clock::now();
        } else if (m_springBoard.reapIfExited(message) || (!m_springBoard.isRunning() && !restartDue)) {
            m_springBoardPID = -1;
            auto now = std::chrono::steady_clock::now();
            m_quickRestarts = now - m_startedAt < quickExit ? m_quickRestarts + 1 : 0;
            double pause = m_quickRestarts ? std::min(longestPauseSeconds, 0.25 * (1 << std::min(m_quickRestarts, 6))) : 0;
            m_log.add({ { "type", "device" }, { "time", wallClock() },
                { "message", (message.empty() ? std::string("SpringBoard is gone") : message) + "; restarting" + (pause > 0 ? " in " + formatNumber(pause) + " s" : "") } });
            restartDue = true;
            restartAt = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(pause));
        }
        if (restartDue && std::chrono::steady_clock::now() >= restartAt) {
            restartDue = false;
            if (!startSpringBoardLocked(message))
                m_startedAt = std::chrono::steady_clock::now();
        }
    }
}

RunningDevice LiveDevice::runningDevice(const SentFiles* files)
{
    return RunningDevice { m_device, m_springBoard, m_options.device,
        [this](std::string& error) {
            m_log.add({ { "type", "device" }, { "time", wallClock() }, { "message", "respring" } });
            return startSpringBoardLocked(error);
        },
        m_round, files };
}

ScenarioStatus LiveDevice::advanceInSlices(const Command& command, std::unique_lock<std::mutex>& lock, std::ostream& out, std::ostream& err)
{
    double remaining = command.arguments["seconds"].get<double>();
    for (bool first = true;; first = false) {
        Command slice = command;
        slice.arguments["seconds"] = std::min(remaining, advanceSliceSeconds);
        remaining -= advanceSliceSeconds;
        // The slices are one command: what they post counts to one round.
        if (!first)
            --m_round;
        ScenarioContext context(runningDevice(), out, err, "command", root());
        ScenarioStatus status = context.run(slice);
        if (status != ScenarioStatus::Passed || remaining <= 0)
            return status;
        lock.unlock();
        // Long enough for a request that waits on the lock to take it.
        std::this_thread::sleep_for(pauseBetweenSlices);
        lock.lock();
        if (m_stopping) {
            err << "the device stopped before the advance ended\n";
            return ScenarioStatus::DeviceFailed;
        }
    }
}

CommandResult LiveDevice::run(const std::string& lines, const SentFiles& files)
{
    CommandResult result;
    // The whole text is checked first, so a malformed line anywhere runs nothing.
    Script script;
    ScriptError parseError;
    if (!Script::parse(lines, script, parseError, ScriptStart::Running)) {
        result.status = ScenarioStatus::ScriptError;
        result.error = "line " + std::to_string(parseError.line) + ": " + parseError.message;
        return result;
    }
    std::unique_lock lock(m_mutex);
    for (const auto& command : script.commands()) {
        std::ostringstream out, err;
        if (command.definition->words == std::vector<std::string> { "advance" }) {
            result.status = advanceInSlices(command, lock, out, err);
        } else {
            ScenarioContext context(runningDevice(&files), out, err, "command", root());
            result.status = context.run(command);
        }
        result.output += out.str();
        if (result.status != ScenarioStatus::Passed) {
            result.error = err.str();
            while (!result.error.empty() && result.error.back() == '\n')
                result.error.pop_back();
            break;
        }
        if (command.arguments.is_object() && command.arguments.contains("request"))
            notePairingRequest(m_device, command.arguments["request"]);
        // Time passes by itself on this device; what is recorded are actions.
        if (!command.definition->entry.observes && command.definition->words != std::vector<std::string> { "advance" })
            m_recorder.action(command.text);
    }
    std::string error;
    if (!stateLocked(result.state, error))
        result.state = nullptr;
    return result;
}

bool LiveDevice::touch(const TouchRequest& touch, std::string& error)
{
    std::unique_lock lock(m_mutex);
    if (touch.turn) {
        // A page that goes away leaves its count behind: the counts of the
        // pages that touched last are kept.
        if (m_touchTurns.size() >= maximumTouchingPages && !m_touchTurns.contains(touch.turn->page)) {
            m_touchTurns.erase(std::min_element(m_touchTurns.begin(), m_touchTurns.end(),
                [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
        }
        // Earlier touches of the page go first; one that never comes holds
        // the others up for a second at most.
        m_touchTaken.wait_for(lock, touchTurnWait, [&] {
            auto turns = m_touchTurns.find(touch.turn->page);
            return touch.turn->number <= (turns == m_touchTurns.end() ? 0 : turns->second.last) + 1 || m_stopping;
        });
        TouchTurns& turns = m_touchTurns[touch.turn->page];
        turns.last = std::max(turns.last, touch.turn->number);
        turns.used = ++m_touchesTaken;
        m_touchTaken.notify_all();
    }
    json response;
    if (!m_springBoard.request({ { "cmd", "touch" }, { "phase", touch.phase }, { "x", touch.x }, { "y", touch.y } }, response, error))
        return false;
    m_recorder.action("touch " + touch.phase + " " + formatNumber(touch.x) + " " + formatNumber(touch.y));
    return true;
}

bool LiveDevice::stateLocked(json& state, std::string& error)
{
    json response;
    if (!m_springBoard.request({ { "cmd", "state" } }, response, error))
        return false;
    state = response.value("state", json::object());
    return true;
}

bool LiveDevice::state(json& state, std::string& error)
{
    std::lock_guard lock(m_mutex);
    return stateLocked(state, error);
}

bool LiveDevice::snapshot(std::string& png, std::string& error)
{
    std::lock_guard lock(m_mutex);
    return snapshotLocked(png, error);
}

bool LiveDevice::snapshotLocked(std::string& png, std::string& error)
{
    fs::path file = m_device.hostPath("/var/run/snapshot.png");
    json response;
    if (!m_springBoard.request({ { "cmd", "snapshot" }, { "path", file.string() } }, response, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    png = bytes.str();
    std::error_code code;
    fs::remove(file, code);
    if (png.empty()) {
        error = "SpringBoard wrote no picture";
        return false;
    }
    return true;
}

bool LiveDevice::startRecording(std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (m_recorder.isRecording()) {
        error = "a recording is under way already; stop it first";
        return false;
    }
    json state;
    if (!stateLocked(state, error))
        return false;
    // The replay boots a second or two earlier than the recording started
    // (the device takes whole seconds) and lets that time pass after boot,
    // so that it stands at the very moment the recording started.
    const double startTime = state.value("time", 0.0);
    const double bootTime = std::floor(startTime) - 1;
    m_recordingFolder = recordingFolder(startTime, m_options.device.timezone);
    RecordingStart world = recordingWorld(m_device, state, m_options.device, m_options.preset, bootTime, m_recordingFolder);
    // Boot starts animations that a person has long seen finish.
    world.lines.push_back("advance " + formatNumber(std::round((startTime - bootTime) * 1000) / 1000));
    m_bannersBeforeRecording = state.contains("banners") && state["banners"].is_array() ? state["banners"].size() : 0;
    m_recorder.start(std::move(world.lines), std::move(world.files), startTime);
    m_log.add({ { "type", "device" }, { "time", wallClock() }, { "message", "recording started" } });
    return true;
}

bool LiveDevice::stopRecording(Recording& recording, std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (!m_recorder.isRecording()) {
        error = "nothing is being recorded; start a recording first";
        return false;
    }
    json state;
    std::vector<std::string> expectations;
    std::vector<RecordedFile> picture;
    std::optional<double> stateTime;
    if (stateLocked(state, error)) {
        if (state.contains("time") && state["time"].is_number())
            stateTime = state["time"].get<double>();
        expectations = recordingExpectations(state, m_bannersBeforeRecording);
        // The screen at the same moment as the state, before anything moves on.
        std::string png, pictureError;
        if (snapshotLocked(png, pictureError)) {
            if (auto line = snapshotExpectation(png, m_recordingFolder, picture); !line.empty())
                expectations.push_back(line);
        }
    } else {
        expectations.push_back("# the state could not be read: " + error);
    }
    m_recorder.stop(expectations, recording, stateTime);
    recording.files.insert(recording.files.end(), picture.begin(), picture.end());
    m_log.add({ { "type", "device" }, { "time", wallClock() }, { "message", "recording stopped" } });
    return true;
}

bool LiveDevice::stopRecording(std::string& scenario, std::string& error)
{
    Recording recording;
    if (!stopRecording(recording, error))
        return false;
    scenario = std::move(recording.scenario);
    return true;
}

}
