#pragma once

// What the page's log shows: the product's notifications as SpringBoard posts
// them, and the device's own events (SpringBoard started, crashed, restarted).
// Entries are numbered from 1; the last `capacity` are kept. Thread-safe.

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace sim {

class EventLog {
public:
    static constexpr std::size_t capacity = 500;

    // Adds an entry; "seq" is set on it.
    void add(nlohmann::json entry);
    // The entries after `after`, waiting up to `timeout` for one.
    nlohmann::json since(std::uint64_t after, std::chrono::milliseconds timeout);
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::deque<nlohmann::json> m_entries;
    std::uint64_t m_last { 0 };
    bool m_stopped { false };
};

}
