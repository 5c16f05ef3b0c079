/*
 * Keeps numbered entries under one mutex: add wakes the callers blocked in since, which waits for
 * entries newer than a number, and stop releases them.
 */
#include "sim/live/EventLog.h"

namespace sim {

void EventLog::add(nlohmann::json entry)
{
    std::lock_guard lock(m_mutex);
    entry["seq"] = ++m_last;
    m_entries.push_back(std::move(entry));
    if (m_entries.size() > capacity)
        m_entries.pop_front();
    m_added.notify_all();
}

nlohmann::json EventLog::since(std::uint64_t after, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // A number beyond any issued falls back to 0, so the caller gets every kept entry at once
    // instead of waiting.
    if (after > m_last)
        after = 0;
    m_added.wait_for(lock, timeout, [&] { return m_stopped || m_last > after; });
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : m_entries) {
        if (entry["seq"].get<std::uint64_t>() > after)
            entries.push_back(entry);
    }
    return { { "last", m_last }, { "entries", std::move(entries) } };
}

void EventLog::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_added.notify_all();
}

}
