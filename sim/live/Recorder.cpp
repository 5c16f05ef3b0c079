#include "sim/live/Recorder.h"

#include "sim/scenario/Numbers.h"

#include <cmath>

namespace sim {

bool Recorder::isRecording() const
{
    std::lock_guard lock(m_mutex);
    return m_recording;
}

bool Recorder::start(std::vector<std::string> setup)
{
    std::lock_guard lock(m_mutex);
    if (m_recording)
        return false;
    m_recording = true;
    m_lines = std::move(setup);
    m_last = std::chrono::steady_clock::now();
    return true;
}

void Recorder::advanceToNow()
{
    auto now = std::chrono::steady_clock::now();
    // Whole milliseconds: what a person can do is no finer than that.
    double seconds = std::round(std::chrono::duration<double>(now - m_last).count() * 1000) / 1000;
    if (seconds > 0)
        m_lines.push_back("advance " + formatNumber(seconds));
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

bool Recorder::stop(const std::vector<std::string>& expectations, std::string& scenario)
{
    std::lock_guard lock(m_mutex);
    if (!m_recording)
        return false;
    advanceToNow();
    scenario.clear();
    for (const auto& line : m_lines)
        scenario += line + "\n";
    for (const auto& line : expectations)
        scenario += line + "\n";
    m_recording = false;
    m_lines.clear();
    return true;
}

}
