#pragma once

// The interactive device: one device root that lasts, a SpringBoard on the
// real clock that is started again whenever it exits (the restart program, a
// crash), and everything the page and `tavrin-sim ctl` do to it: scenario
// commands run by the same runner as `script`, touches, the state, pictures,
// and the recording of a session as a scenario.
//
// Threading: requests come from the web server's threads and are served one
// at a time under the device's lock; a long `advance` lets go of it between
// slices of device time, so the page keeps being answered meanwhile. Two threads of its own: one watches for
// restart requests and exits, one reads what SpringBoard streams (the screen
// and the product's notifications) into the mirror and the log, without
// taking the device's lock.

#include "sim/live/EventLog.h"
#include "sim/live/LiveOptions.h"
#include "sim/live/PageRequests.h"
#include "sim/live/Recorder.h"
#include "sim/live/ScreenMirror.h"
#include "sim/supervisor/ScenarioContext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct CommandResult {
    ScenarioStatus status { ScenarioStatus::Passed };
    std::string output;     // what `dump` printed
    std::string error;      // the runner's report
    nlohmann::json state;   // the state after the commands (null when the device failed)
};

class LiveDevice {
public:
    LiveDevice(LiveOptions, ScenarioPaths);
    ~LiveDevice();

    // Opens the root and boots; false with a message.
    bool start(const std::filesystem::path& root, bool created, std::string& error);
    void stop();
    // Kills SpringBoard at once, without waiting for the requests it holds
    // up, and restarts it no more: the first step of stopping on a signal.
    void interrupt();

    const DeviceConfiguration& configuration() const { return m_options.device; }
    ScreenMirror& screen() { return m_screen; }
    EventLog& log() { return m_log; }
    const std::filesystem::path& root() const;

    // Runs scenario lines as `script` would on a running device; the files
    // they name are those sent, or files inside the root.
    CommandResult run(const std::string& lines, const SentFiles& files = {});
    // One touch phase ("down", "move", "up") at a screen point. A numbered
    // touch waits, a second at most, for the earlier numbers of its page.
    bool touch(const TouchRequest&, std::string& error);
    bool state(nlohmann::json& state, std::string& error);
    // A PNG of the screen as SpringBoard draws it.
    bool snapshot(std::string& png, std::string& error);

    bool startRecording(std::string& error);
    // The recording, with the files it names (to be written beside it).
    bool stopRecording(Recording& recording, std::string& error);
    // The folder the recording's files lie in, beside its scenario
    // ("recording-2024-03-05T09-05-00"); the scenario saved from the page
    // takes the same name.
    const std::string& recordingFolderName() const { return m_recordingFolder; }
    // The scenario alone.
    bool stopRecording(std::string& scenario, std::string& error);
    bool isRecording() const { return m_recorder.isRecording(); }

    // Seconds from the start of SpringBoard to its first frame, the last time.
    double bootSeconds() const { return m_bootSeconds.load(); }
    int springBoardPID();

private:
    bool startSpringBoardLocked(std::string& error);
    void watch();
    void readEvents(int fd, std::chrono::steady_clock::time_point started);
    // Tells SpringBoard that the pages have shown its frames up to `frame`.
    void tellFramesShown(std::uint64_t frame);
    bool stateLocked(nlohmann::json& state, std::string& error);
    bool snapshotLocked(std::string& png, std::string& error);
    RunningDevice runningDevice(const SentFiles* files = nullptr);
    ScenarioStatus advanceInSlices(const Command&, std::unique_lock<std::mutex>&, std::ostream& out, std::ostream& err);
    void killSpringBoardLocked();

    LiveOptions m_options;
    ScenarioPaths m_paths;
    SimulatedDevice m_device;
    SpringBoardProcess m_springBoard;
    ScreenMirror m_screen;
    EventLog m_log;
    Recorder m_recorder;
    // The banners SpringBoard had shown when the recording started.
    std::size_t m_bannersBeforeRecording { 0 };
    std::string m_recordingFolder;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // The last numbered touch taken from each page, and a wake-up for the
    // touches waiting their turn.
    struct TouchTurns {
        std::uint64_t last { 0 };
        std::uint64_t used { 0 };    // when the page last touched, in touches taken
    };
    std::map<std::string, TouchTurns> m_touchTurns;
    std::uint64_t m_touchesTaken { 0 };
    std::condition_variable m_touchTaken;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_stopped { false };
    // SpringBoard's process while it runs, for interrupt(), which takes no lock.
    std::atomic<pid_t> m_springBoardPID { -1 };
    std::thread m_watcher;
    std::vector<std::thread> m_readers;
    std::mutex m_streamMutex;
    int m_streamFD { -1 };      // SpringBoard's stream, while its reader runs
    std::atomic<double> m_bootSeconds { 0 };
    // Restarts that followed each other quickly: each waits longer.
    int m_quickRestarts { 0 };
    // Commands run so far, so that each starts a new round of the state's `darwin` list.
    long long m_round { 0 };
    std::chrono::steady_clock::time_point m_startedAt;
};

}
