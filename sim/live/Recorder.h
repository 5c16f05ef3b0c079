#pragma once

// Records what is done to the live device as a scenario of the `script`
// language (docs/SCENARIOS.md): the world the device is in (RecordingWorld.h),
// `boot`, then every action in order with the time between actions as
// `advance` lines. Stopping adds the time since the last action and the
// expectations the caller gives (what the device shows then), so that
// replaying the file on the manual clock must reach the same state.
// Thread-safe.

#include "sim/live/Recording.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Recorder {
public:
    bool isRecording() const;
    // Starts afresh with the lines that set the device up, which leave the
    // replaying device at `deviceTime` (the device's clock as the recording
    // starts); false when a recording is already under way.
    // `files` are the files the setup lines name.
    bool start(std::vector<std::string> setup, std::vector<RecordedFile> files, double deviceTime);
    // Adds an action, after an `advance` for the time since the last one.
    void action(const std::string& line);
    // Ends the recording: the scenario text, ending with the expectations,
    // which hold at `deviceTime` on the device's clock (now when not known).
    // False when nothing was being recorded.
    bool stop(const std::vector<std::string>& expectations, Recording& recording, std::optional<double> deviceTime);

private:
    void advanceToNow();

    mutable std::mutex m_mutex;
    bool m_recording { false };
    std::vector<std::string> m_lines;
    std::vector<RecordedFile> m_files;
    std::chrono::steady_clock::time_point m_last;
    double m_startDeviceTime { 0 };
    double m_recordedSeconds { 0 };    // the advances written so far
};

}
