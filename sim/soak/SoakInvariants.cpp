#include "sim/soak/SoakInvariants.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace sim::soak {

namespace {

constexpr const char* timePill = "com.hollowmere.Tavrin.TimePill";
// Frames may sit on the screen's edge give or take rounding.
constexpr double edgeTolerance = 0.01;

bool isString(const json& value) { return value.is_string(); }

std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

bool frameOf(const json& value, double frame[4])
{
    if (!value.is_array() || value.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!value[i].is_number())
            return false;
        frame[i] = value[i].get<double>();
    }
    return true;
}

bool insideScreen(const double frame[4], double width, double height)
{
    return frame[0] >= -edgeTolerance && frame[1] >= -edgeTolerance && frame[0] + frame[2] <= width + edgeTolerance
        && frame[1] + frame[3] <= height + edgeTolerance;
}

std::string describe(const double frame[4])
{
    json array = { frame[0], frame[1], frame[2], frame[3] };
    return array.dump();
}

}

std::vector<std::string> checkInvariants(const json& state, const SoakHistory& history)
{
    std::vector<std::string> broken;
    auto fail = [&](std::string message) { broken.push_back(std::move(message)); };

    const json& container = state.value("container", json());
    if (!container.is_object()) {
        fail("no pill container after boot");
        return broken;
    }
    double now = state.value("time", 0.0);
    const json& primary = container.value("primary", json());
    const json& temporary = container.value("temporary", json());
    const json& active = container.value("active", json());

    // One active pill: the temporary one if any, else the primary one; the
    // container holds its view and no other.
    if (!isString(primary))
        fail("the container has no primary pill");
    json expectedActive = temporary.is_null() ? primary : temporary;
    if (active != expectedActive)
        fail("active pill " + text(active) + " is neither the temporary " + text(temporary) + " nor the primary " + text(primary));
    const json& pills = container.value("pills", json::array());
    const json& modules = state.value("modules", json::array());
    bool activeLoaded = std::find(modules.begin(), modules.end(), active) != modules.end();
    if (pills.size() > 1)
        fail("the container holds " + std::to_string(pills.size()) + " pills: " + pills.dump());
    else if (pills.size() == 1 && pills[0] != active)
        fail("the container holds " + text(pills[0]) + " while " + text(active) + " is active");
    else if (pills.empty() && activeLoaded)
        fail("the container is empty while the loaded " + text(active) + " is active");
    if (const json& pill = state.value("pill", json()); pill.is_object() && pill.value("identifier", json()) != active)
        fail("the pill on show is " + text(pill.value("identifier", json())) + ", not the active " + text(active));

    // A temporary pill only while its module holds it.
    if (temporary.is_string()) {
        std::string identifier = temporary.get<std::string>();
        auto last = history.lastEvent.find(identifier);
        auto hold = history.holdSeconds.find(identifier);
        if (last == history.lastEvent.end() || hold == history.holdSeconds.end())
            fail("a temporary pill " + identifier + " that no event asked for");
        else if (now > last->second + hold->second + holdSlackSeconds)
            fail("the temporary pill " + identifier + " still holds the place " + std::to_string(now - last->second)
                + " s after its last event (its module gives it back after " + std::to_string(hold->second) + " s)");
    }
    if (history.restarted) {
        const json& config = state.value("config", json::object());
        json stored = config.is_object() && config.contains("activePill") && config["activePill"].is_string() ? config["activePill"] : json(timePill);
        if (primary != stored)
            fail("after a restart the primary pill is " + text(primary) + " but the config file holds " + stored.dump());
        if (container.value("editing", false) || container.value("presentingPlatter", false))
            fail("after a restart the selection mode or a platter is open");
    }

    // The container's views on the screen. While the container's view is
    // rotated its frames land on the turned screen only once the windows have
    // laid themselves out after the turn; between the two they may leave it.
    const json& screen = state.value("screen", json::object());
    double width = screen.value("width", 0.0), height = screen.value("height", 0.0);
    double frame[4];
    const json& containerView = container.value("containerView", json::object());
    const json& view = container.value("view", json::object());
    // Upright and laid out for the screen as it is turned now: the window
    // lays the view out again only once the turn is done.
    bool upright = view.value("rotation", 0.0) == 0.0 && frameOf(view.value("frame", json()), frame) && frame[0] == 0 && frame[1] == 0
        && frame[2] == width;
    if (!frameOf(containerView.value("frame", json()), frame)) {
        fail("the container view has no frame");
    } else if (upright && !insideScreen(frame, width, height)) {
        // The frame is the scaled one, as the screen shows it.
        fail("the pill's frame " + describe(frame) + " leaves the screen");
    }
    if (const json& pill = state.value("pill", json()); upright && pill.is_object() && frameOf(pill.value("frame", json()), frame)
        && !insideScreen(frame, width, height))
        fail("the pill " + describe(frame) + " leaves the screen");
    if (upright && frameOf(view.value("frame", json()), frame) && !insideScreen(frame, width, height))
        fail("the container's view " + describe(frame) + " leaves the screen");
    // A platter keeps the width of the screen it opened on: one opened before
    // a turn, sized for the other side of the screen (its width less 16, or
    // half of it less 16 on a pad), may leave the turned screen, as on the device.
    auto sizedForTheTurnedScreen = [&](double platterWidth) {
        return std::fabs(platterWidth - (height - 16)) < 0.01 || std::fabs(platterWidth - (height * 0.5 - 16)) < 0.01;
    };
    if (const json& platter = state.value("platter", json()); upright && platter.is_object() && frameOf(platter.value("frame", json()), frame)
        && !sizedForTheTurnedScreen(frame[2]) && !insideScreen(frame, width, height))
        fail("the platter " + describe(frame) + " leaves the screen");

    // Nothing hidden that the rules say shows: once the device has settled,
    // the pill shows unless the device is locked with "enableLS" off.
    bool settled = now >= history.lastVisibilityEvent + settleSeconds;
    const json& springboard = state.value("springboard", json::object());
    bool locked = springboard.value("locked", false);
    bool mayHide = locked && !history.enableLockScreen;
    if (settled && !mayHide) {
        if (containerView.value("hidden", false))
            fail("the pill is hidden although the device is unlocked or \"enableLS\" is on");
        if (containerView.value("alpha", 1.0) < 1.0)
            fail("the pill is faded to alpha " + std::to_string(containerView.value("alpha", 1.0)));
        if (view.value("hidden", false))
            fail("the container's view is hidden");
    }
    return broken;
}

}
