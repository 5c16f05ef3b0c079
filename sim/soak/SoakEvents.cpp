/*
 * Draws the soak's events from one seeded generator, so the same seed gives the same lines and
 * times. SoakEvents::next first decides between a restart, a kill or an ordinary command line,
 * then spends part of the remaining device time as the event's advance. commandLine picks a kind
 * of line by weight and fills it from the reported state. settingLine also records each value it
 * writes into m_settings. Every draw goes through m_random, so any change to the order of draws
 * changes the events that a given seed produces.
 */
#include "sim/soak/SoakEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

using nlohmann::json;

namespace sim::soak {

namespace {

// Most events come a moment after the one before (a person's taps, a burst
// of presses); the rest let long stretches pass, which is where the week goes.
constexpr double shortAdvanceShare = 0.8;
// Short advances are uniform over 0.05 to 3.0 s, so their mean is 1.525 s.
constexpr double shortAdvanceLow = 0.05;
constexpr double shortAdvanceHigh = 3.0;

const char* const applications[] = { "com.apple.MobileSMS", "com.apple.mobilemail", "com.apple.facetime", "com.apple.mobilecal",
    "com.apple.Music", "com.apple.Maps" };
const char* const accessories[] = { "pods", "watch1", "pencil" };

// Fixed decimals, so number(2.5, 1) gives "2.5" and the default of three gives "2.500".
std::string number(double value, int decimals = 3)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The index is uniform over all N items because below(N) is always less than N.
template<typename T, std::size_t N> const T& pick(SoakRandom& random, const T (&items)[N]) { return items[random.below(N)]; }

// The weight of each kind of command line.
enum class Line { TapPill, TapPoint, LongPress, Candidate, SwipeLeft, SwipeUp, PlatterRow, Rotate, Lock, Unlock, Wake, Home, Press,
    Volume, Accessory, Bluetooth, Banner, Style, Setting };
struct Weight {
    Line line;
    int weight;
};
// The weights add up to 75, so for example a candidate tap is drawn 10 times in 75 when candidates
// exist.
constexpr Weight weights[] = {
    { Line::TapPill, 8 }, { Line::TapPoint, 5 }, { Line::LongPress, 4 }, { Line::Candidate, 10 }, { Line::SwipeLeft, 2 },
    { Line::SwipeUp, 2 }, { Line::PlatterRow, 3 }, { Line::Rotate, 3 }, { Line::Lock, 2 }, { Line::Unlock, 3 }, { Line::Wake, 1 },
    { Line::Home, 2 }, { Line::Press, 8 }, { Line::Volume, 1 }, { Line::Accessory, 5 }, { Line::Bluetooth, 4 }, { Line::Banner, 5 },
    { Line::Style, 2 }, { Line::Setting, 5 },
};

}

// Each call moves the state by a fixed step and mixes it, so a given seed always yields the same
// sequence.
uint64_t SoakRandom::next()
{
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// restartOdds is raised to at least 1; with 1, below(1) is always 0, so every event restarts.
SoakEvents::SoakEvents(uint64_t seed, long long events, double seconds, uint64_t restartOdds)
    : m_random(seed)
    , m_restartOdds(std::max<uint64_t>(1, restartOdds))
    , m_left(events)
    , m_seconds(seconds)
{
}

// Returns 0 once no events are left; next gives the last event all of the remaining time itself.
double SoakEvents::advance()
{
    if (m_left <= 0)
        return 0;
    double shortMean = (shortAdvanceLow + shortAdvanceHigh) / 2;
    double advance;
    if (m_random.chance(shortAdvanceShare)) {
        advance = m_random.between(shortAdvanceLow, shortAdvanceHigh);
    } else {
        // Exponential, with the mean that spends the rest of the time over
        // the long advances still to come.
        double longLeft = std::max(1.0, double(m_left) * (1 - shortAdvanceShare));
        // Example: 20000 events over 604800 s gives longLeft 4000 and mean (604800 - 20000 * 0.8 *
        // 1.525) / 4000 = 145.1 s.
        double mean = std::max(0.0, m_seconds - double(m_left) * shortAdvanceShare * shortMean) / longLeft;
        // Inverse-CDF draw: 1 - unit() lies in (0, 1], so the log is never taken of 0.
        advance = -mean * std::log(1 - m_random.unit());
    }
    // Capping at m_seconds keeps the remaining time from going negative; rounding keeps whole
    // milliseconds.
    advance = std::round(std::min(advance, m_seconds) * 1000) / 1000;
    return advance;
}

SoakEvent SoakEvents::next(const json& state)
{
    SoakEvent event;
    // A kill is drawn only when the restart draw fails, so its odds are slightly below one in
    // m_restartOdds.
    if (m_random.below(m_restartOdds) == 0) {
        event.kind = EventKind::Restart;
        event.line = "respring";
    } else if (m_random.below(m_restartOdds) == 0) {
        event.kind = EventKind::Kill;
        event.line = "# SpringBoard killed";
    } else {
        event.line = commandLine(state);
    }
    --m_left;
    // The last event takes everything left, so the advances sum to the full span and m_seconds
    // ends at 0.
    event.advance = m_left == 0 ? m_seconds : advance();
    m_seconds -= event.advance;
    return event;
}

std::string SoakEvents::commandLine(const json& state)
{
    // Missing or wrongly typed fields fall back to empty collections, and the screen falls back to
    // 390 by 844.
    const json& container = state.value("container", json::object());
    const json& candidates = container.is_object() ? container.value("candidates", json::array()) : json::array();
    const json& platter = state.value("platter", json());
    const json& rows = platter.is_object() ? platter.value("rows", json::array()) : json::array();
    const json& screen = state.value("screen", json::object());
    double width = screen.value("width", 390.0), height = screen.value("height", 844.0);

    int total = 0;
    for (const auto& entry : weights)
        total += entry.weight;
    for (;;) {
        // Walks the cumulative weights; for example, draw 12 passes TapPill's 8, leaves 4, which
        // is below 5, and so picks TapPoint.
        int draw = int(m_random.below(uint64_t(total)));
        Line line = weights[0].line;
        for (const auto& entry : weights) {
            if (draw < entry.weight) {
                line = entry.line;
                break;
            }
            draw -= entry.weight;
        }
        switch (line) {
        case Line::TapPill:
            return "tap pill";
        case Line::TapPoint:
            return "tap " + number(m_random.between(0, width), 1) + " " + number(m_random.between(0, height), 1);
        case Line::LongPress:
            return "longpress pill";
        case Line::Candidate:
            // Redraws when there is nothing to tap; the loop still ends, because every other kind
            // returns.
            if (candidates.empty() || !candidates.is_array())
                continue;
            // A candidate without an identifier gives the line "tap candidate " with nothing after
            // it.
            return "tap candidate " + candidates[m_random.below(candidates.size())].value("identifier", std::string());
        case Line::SwipeLeft:
            return "swipe left pill";
        case Line::SwipeUp:
            // The swipe starts at least 100 points from the top.
            return "swipe up " + number(m_random.between(0, width), 1) + " " + number(m_random.between(100, height), 1);
        case Line::PlatterRow:
            if (rows.empty() || !rows.is_array())
                continue;
            return "tap platter-row " + std::to_string(m_random.below(rows.size()));
        case Line::Rotate:
            // Rotations are 1 to 4.
            return "rotate " + std::to_string(1 + m_random.below(4));
        case Line::Lock:
            return "lock";
        case Line::Unlock:
            return "unlock";
        case Line::Wake:
            return "wake";
        case Line::Home:
            return "home";
        case Line::Press:
            return m_random.chance(0.5) ? "press volume-up" : "press volume-down";
        case Line::Volume:
            return "volume " + number(m_random.unit(), 3);
        case Line::Accessory: {
            // Around the levels that are announced (100, 80, 20, 10) more often than not.
            static constexpr int levels[] = { 100, 80, 20, 10 };
            // Half the time the percent lands within one of an announced level, e.g. 10 + 2 - 1 =
            // 11; 100 + 1 is clamped to 100 on the next line.
            int percent = m_random.chance(0.5) ? levels[m_random.below(4)] + int(m_random.below(3)) - 1 : int(m_random.below(101));
            percent = std::clamp(percent, 0, 100);
            std::string line = "accessory " + std::string(pick(m_random, accessories)) + " category=" + std::to_string(m_random.below(4))
                + " percent=" + std::to_string(percent);
            if (m_random.chance(0.3))
                line += " charging=true";
            if (m_random.chance(0.2))
                line += " lowPower=true";
            return line;
        }
        case Line::Bluetooth:
            return std::string(m_random.chance(0.5) ? "bluetooth connect " : "bluetooth disconnect ") + pick(m_random, soakBluetoothDevices);
        case Line::Banner: {
            // m_left has not been decremented yet here, so the title counts this event among those
            // left.
            std::string line = "banner app=" + std::string(pick(m_random, applications)) + " title=\"Soak " + std::to_string(m_left)
                + "\" message=\"Event " + std::to_string(m_random.below(1000)) + "\"";
            if (m_random.chance(0.1))
                line += " icon=none";
            if (m_random.chance(0.1))
                line += " list=true";
            return line;
        }
        case Line::Style: {
            static constexpr int styles[] = { 0, 1, 3 };
            return "statusbar-style " + std::to_string(styles[m_random.below(3)]);
        }
        case Line::Setting:
            return settingLine();
        }
    }
}

// Each value is stored under its key in m_settings before the line is returned, so settings()
// holds the last value written for every key.
std::string SoakEvents::settingLine()
{
    // Keys the pane writes, with values in the ranges of its controls; the
    // insets and the scale only where the pill stays on the screen (the
    // pane lets the user push it partly off, which is theirs to choose).
    enum class Kind { Boolean, Segment, Real, Colour };
    struct Key {
        const char* name;
        Kind kind;
        double low;
        double high;
    };
    static constexpr Key keys[] = {
        { "enableLS", Kind::Boolean, 0, 0 }, { "pillPosition", Kind::Segment, 0, 2 }, { "xInset", Kind::Real, 20, 50 },
        { "yInset", Kind::Real, 10, 50 }, { "pillScale", Kind::Real, 0.8, 1.2 }, { "textColor", Kind::Colour, 0, 0 },
        { "backgroundStyle", Kind::Segment, 0, 2 }, { "hideBackground", Kind::Boolean, 0, 0 }, { "dimming", Kind::Boolean, 0, 0 },
        { "lockscreenPlatters", Kind::Boolean, 0, 0 }, { "enableDynamic", Kind::Boolean, 0, 0 }, { "swipeGesture", Kind::Segment, 0, 1 },
        { "notifContent", Kind::Segment, 0, 2 }, { "hideStockBanner", Kind::Boolean, 0, 0 }, { "notificationDuration", Kind::Real, 1, 25 },
        { "enableDevices", Kind::Boolean, 0, 0 }, { "outlookPeriod", Kind::Segment, 0, 2 }, { "outlookCalendarPeriod", Kind::Segment, 0, 2 },
        { "combined", Kind::Boolean, 0, 0 }, { "fullFormat", Kind::Boolean, 0, 0 }, { "leadingZero", Kind::Boolean, 0, 0 },
    };
    const Key& key = pick(m_random, keys);
    std::string value;
    switch (key.kind) {
    case Kind::Boolean: {
        bool on = m_random.chance(0.5);
        m_settings[key.name] = on;
        value = on ? "true" : "false";
        break;
    }
    case Kind::Segment: {
        // Segments cover low to high inclusive: 0 to 2 draws below(3).
        int index = int(key.low) + int(m_random.below(uint64_t(key.high - key.low) + 1));
        m_settings[key.name] = index;
        value = std::to_string(index);
        break;
    }
    case Kind::Real: {
        // Rounded to a tenth, e.g. 1.234 becomes 1.2, so the stored number matches the one-decimal
        // text.
        double real = std::round(m_random.between(key.low, key.high) * 10) / 10;
        m_settings[key.name] = real;
        value = number(real, 1);
        break;
    }
    case Kind::Colour: {
        char colour[8];
        // Six upper-case hex digits after '#', plus the terminator, fill the 8-byte buffer
        // exactly.
        std::snprintf(colour, sizeof colour, "#%06X", unsigned(m_random.below(0x1000000)));
        m_settings[key.name] = colour;
        // The line carries the colour in quotes, while m_settings stores it without them.
        value = std::string("\"") + colour + "\"";
        break;
    }
    }
    return std::string("setting ") + key.name + " " + value;
}

}
