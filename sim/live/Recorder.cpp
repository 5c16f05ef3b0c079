#include "sim/live/Recorder.h"

#include "sim/scenario/Numbers.h"

#include <cmath>

namespace sim {

bool Recorder::isRecording() const
{
    std::lock_guard lock(m_mutex);
    return m_recording;
}

namespace {

// Whole milliseconds: what a person can do is no finer than that.
double wholeMilliseconds(double seconds)
{
    return std::round(seconds * 1000) / 1000;
}

}

bool Recorder::start(std::vector<std::string> setup, std::vector<RecordedFile> files, double deviceTime)
{
    std::lock_guard lock(m_mutex);
    if (m_recording)
        return false;
    m_recording = true;
    m_lines = std::move(setup);
    m_files = std::move(files);
    m_last = std::chrono::steady_clock::now();
    m_startDeviceTime = deviceTime;
    m_recordedSeconds = 0;
    return true;
}

void Recorder::advanceToNow()
{
    auto now = std::chrono::steady_clock::now();
    double seconds = wholeMilliseconds(std::chrono::duration<double>(now - m_last).count());
    if (seconds > 0) {
        m_lines.push_back("advance " + formatNumber(seconds));
        m_recordedSeconds += seconds;
    }
    m_last = now;
}

void Recorder::action(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    if (!m_recording)
        return;
    advanceToNow();
    m_lines.push_back(line);
}

bool Recorder::stop(const std::vector<std::string>& expectations, Recording& recording, std::optional<double> deviceTime)
{
    std::lock_guard lock(m_mutex);
    if (!m_recording)
        return false;
    // The expectations are the state at its own moment: the replay ends
    // there, not at the later moment the state came back, so that a minute
    // that turned in between turns in neither.
    double rest = deviceTime ? wholeMilliseconds(*deviceTime - m_startDeviceTime - m_recordedSeconds) : 0;
    if (!deviceTime)
        advanceToNow();
    else if (rest > 0)
        m_lines.push_back("advance " + formatNumber(rest));
    recording.scenario.clear();
    for (const auto& line : m_lines)
        recording.scenario += line + "\n";
    for (const auto& line : expectations)
        recording.scenario += line + "\n";
    recording.files = std::move(m_files);
    m_recording = false;
    m_lines.clear();
    m_files.clear();
    return true;
}

}
