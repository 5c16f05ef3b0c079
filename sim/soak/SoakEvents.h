#pragma once

// The soak's events: random lines of the scenario language drawn from a
// seed, so that the same seed on the same build gives the same device run.
// Each event is one command a person or the system could give (touches,
// volume presses, banners, accessories, locks, rotations, the selection
// mode, platters, settings, restarts), followed by the device time that
// passes before the next one. Lines that need something on screen (a
// candidate, a platter row) are drawn from the state the device reported
// after the event before.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace sim::soak {

// A small generator of our own (splitmix64), so that a seed means the same
// numbers whatever the standard library's distributions do.
class SoakRandom {
public:
    explicit SoakRandom(uint64_t seed) : m_state(seed) {}
    uint64_t next();
    // 0 <= result < count.
    uint64_t below(uint64_t count) { return count ? next() % count : 0; }
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double probability) { return unit() < probability; }

private:
    uint64_t m_state;
};

enum class EventKind {
    Command,     // a scenario line
    Restart,     // `respring`
    Kill,        // SpringBoard killed with SIGKILL, then started again
};

struct SoakEvent {
    EventKind kind { EventKind::Command };
    std::string line;       // the scenario line (Kill: a comment naming it)
    double advance { 0 };   // device seconds that pass after it
};

// The accessories and bluetooth devices the soak's device has.
inline constexpr const char* soakBluetoothDevices[] = { "AA:BB:CC:00:00:01", "AA:BB:CC:00:00:02" };

class SoakEvents {
public:
    // `events` events spread over `seconds` of device time; one event in
    // `restartOdds` restarts SpringBoard, and one in as many kills it.
    SoakEvents(uint64_t seed, long long events, double seconds, uint64_t restartOdds = defaultRestartOdds);

    static constexpr uint64_t defaultRestartOdds = 3000;

    // The next event, given the state after the last one.
    SoakEvent next(const nlohmann::json& state);

    long long remaining() const { return m_left; }
    // The device time still to pass when every event is drawn.
    double remainingSeconds() const { return m_seconds; }

    // The settings the soak has written so far (the last value of each key).
    const nlohmann::json& settings() const { return m_settings; }

private:
    std::string commandLine(const nlohmann::json& state);
    std::string settingLine();
    double advance();

    SoakRandom m_random;
    uint64_t m_restartOdds;
    long long m_left;
    double m_seconds;
    nlohmann::json m_settings = nlohmann::json::object();
};

}
