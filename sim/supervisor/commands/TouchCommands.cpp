// Commands that act as a person holding the device would: touches through
// hit testing at screen points (whole taps and drags, or single phases),
// rotation, lock, unlock and the home button.

#include "sim/supervisor/ScenarioContext.h"

namespace sim {

namespace {

using nlohmann::json;

// The distance of the swipes, in points.
constexpr double swipeDistance = 100;
// The home gesture from the bottom edge goes further, in more moves.
constexpr double bottomSwipeDistance = 200;
// The bottom-edge drag is passed this count as drag's last argument, so it reaches its end through
// ten moves instead of drag's default.
constexpr int bottomSwipeMoves = 10;
// A long press is held for the recognizer's minimum duration unless the line says otherwise.
constexpr double defaultLongPressSeconds = 0.5;
// A hold may last as long as an advance.
constexpr double maximumHoldSeconds = maximumAdvanceSeconds;

// Reads a frame as [x, y, width, height] and gives its centre. Anything but an array of exactly
// four numbers gives false and leaves x and y untouched. Example: [10, 20, 100, 40] gives (60,
// 40).
bool centreOf(const json& frame, double& x, double& y)
{
    if (!frame.is_array() || frame.size() != 4)
        return false;
    for (const auto& number : frame) {
        if (!number.is_number())
            return false;
    }
    x = frame[0].get<double>() + frame[2].get<double>() / 2;
    y = frame[1].get<double>() + frame[3].get<double>() / 2;
    return true;
}

// The centre of the pill on screen, or of where the pill would be when none
// shows; a script error when there is no pill container at all.
ScenarioStatus pillCentre(ScenarioContext& device, double& x, double& y)
{
    json current;
    std::string error;
    // Only the pill and container parts of the state are asked for. Failing to read the state is
    // the device's fault, not the script's.
    if (!device.state(current, error, { "pill", "container" }))
        return device.deviceFailure(error);
    // The pill's own frame comes first. When the pill is missing or its frame is malformed, the
    // container view's frame stands in, so the tap still lands where the pill would be.
    bool found = centreOf(current["pill"].is_object() ? current["pill"].value("frame", json()) : json(), x, y);
    if (!found && current["container"].is_object() && current["container"]["containerView"].is_object())
        found = centreOf(current["container"]["containerView"].value("frame", json()), x, y);
    if (!found)
        return device.scriptError("there is no pill on the screen (no pill container)");
    return device.passed();
}

// Parse-time check shared by the commands that take X Y. The && stops at x, so y is not checked
// once x has failed.
bool point(CommandLine& line)
{
    return line.number("x") && line.number("y");
}

// A hold of 0 is a plain tap. Longpress pill passes its seconds through here to the device's tap.
// A device error becomes a device failure.
ScenarioStatus tapAt(ScenarioContext& device, double x, double y, double hold)
{
    std::string error;
    return device.tap(x, y, hold, error) ? device.passed() : device.deviceFailure(error);
}

// Drags by (dx, dy) with drag's default number of moves. Swipe up bottom calls drag itself so it
// can choose its own count.
ScenarioStatus dragFrom(ScenarioContext& device, double x, double y, double dx, double dy)
{
    std::string error;
    return device.drag(x, y, dx, dy, error) ? device.passed() : device.deviceFailure(error);
}

const CommandRegistration tapPointCommand { {
    "tap", "X Y", Phase::Running, point,
    [](ScenarioContext& device, const json& arguments) {
        return tapAt(device, arguments["x"].get<double>(), arguments["y"].get<double>(), 0);
    } } };

// One phase of a touch, as the interactive device records them: no time
// passes between phases unless an `advance` line says so.
const CommandRegistration touchCommand { {
    "touch", "down|move|up X Y", Phase::Running,
    [](CommandLine& line) {
        // Once checked, the token is copied into `phase`, so run reads that key instead of the
        // usage's token name.
        const std::string phase = line.arguments()["down|move|up"].get<std::string>();
        if (phase != "down" && phase != "move" && phase != "up")
            return line.fail("the touch phase is down, move or up, not '" + line.token("down|move|up")->raw + "'");
        line.arguments()["phase"] = phase;
        return point(line);
    },
    [](ScenarioContext& device, const json& arguments) {
        // The phase and point go to the device as they are, with no hit testing or waiting here.
        // The status of send is the command's status.
        return device.send({ { "cmd", "touch" }, { "phase", arguments["phase"] }, { "x", arguments["x"] }, { "y", arguments["y"] } });
    } } };

const CommandRegistration tapPillCommand { {
    "tap pill", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) {
        double x = 0, y = 0;
        // Any status other than Passed from finding the pill (no state, no pill container) ends
        // the command before a tap.
        if (auto status = pillCentre(device, x, y); status != ScenarioStatus::Passed)
            return status;
        return tapAt(device, x, y, 0);
    } } };

const CommandRegistration tapCandidateCommand { {
    "tap candidate", "ID", Phase::Running, nullptr,
    [](ScenarioContext& device, const json& arguments) {
        json current;
        std::string error;
        if (!device.state(current, error, { "container" }))
            return device.deviceFailure(error);
        // The candidates are walked in order, and the first whose identifier matches and whose
        // frame is valid is tapped. A match with a malformed frame is passed over. No match at all
        // is a script error that asks whether the selection mode is open.
        const std::string identifier = arguments["id"].get<std::string>();
        const json& container = current["container"];
        if (container.is_object() && container["candidates"].is_array()) {
            for (const auto& candidate : container["candidates"]) {
                double x = 0, y = 0;
                if (candidate.value("identifier", "") == identifier && centreOf(candidate.value("frame", json()), x, y))
                    return tapAt(device, x, y, 0);
            }
        }
        return device.scriptError("no candidate '" + identifier + "' on the screen (is the selection mode open?)");
    } } };

const CommandRegistration longPressPillCommand { {
    "longpress pill", "[SECONDS]", Phase::Running,
    [](CommandLine& line) {
        // Without SECONDS, the default is written into the arguments, so run always finds a number
        // to read.
        if (!line.has("seconds")) {
            line.arguments()["seconds"] = defaultLongPressSeconds;
            return true;
        }
        if (!line.number("seconds"))
            return false;
        double seconds = line.arguments()["seconds"].get<double>();
        // Example: 0.5 passes. A negative value, or one above maximumHoldSeconds, fails when the
        // scenario is read, before anything runs.
        if (seconds < 0 || seconds > maximumHoldSeconds)
            return line.fail("SECONDS must lie between 0 and " + std::to_string(static_cast<long long>(maximumHoldSeconds)) + " (31 days)");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        double x = 0, y = 0;
        if (auto status = pillCentre(device, x, y); status != ScenarioStatus::Passed)
            return status;
        return tapAt(device, x, y, arguments["seconds"].get<double>());
    } } };

const CommandRegistration swipeLeftPillCommand { {
    "swipe left pill", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) {
        double x = 0, y = 0;
        if (auto status = pillCentre(device, x, y); status != ScenarioStatus::Passed)
            return status;
        // The swipe starts at the pill's centre and moves swipeDistance to the left, as a negative
        // dx.
        return dragFrom(device, x, y, -swipeDistance, 0);
    } } };

const CommandRegistration swipeUpCommand { {
    "swipe up", "X Y", Phase::Running, point,
    [](ScenarioContext& device, const json& arguments) {
        // A negative dy moves up the screen: from (200, 600) the drag ends at (200, 500).
        return dragFrom(device, arguments["x"].get<double>(), arguments["y"].get<double>(), 0, -swipeDistance);
    } } };

const CommandRegistration swipeUpBottomCommand { {
    "swipe up bottom", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) {
        json current;
        std::string error;
        if (!device.state(current, error, { "screen" }))
            return device.deviceFailure(error);
        // The drag starts at the middle of the bottom edge. On a 375 by 667 screen it starts at
        // (187.5, 667) and rises 200 points to y 467.
        double width = current["screen"].value("width", 0.0);
        double height = current["screen"].value("height", 0.0);
        if (!device.drag(width / 2, height, 0, -bottomSwipeDistance, error, bottomSwipeMoves))
            return device.deviceFailure(error);
        return device.passed();
    } } };

// The icon must be in view: on the home screen, nothing above it.
const CommandRegistration tapIconCommand { {
    "tap icon", "BUNDLEID", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("bundleid", "bundle identifier"); },
    [](ScenarioContext& device, const json& arguments) {
        json answer;
        std::string error;
        // The device works out the icon's centre. When that request fails, the fault is the
        // script's if springBoardRunning() holds (the icon is not in view), and the device's
        // otherwise.
        if (!device.request({ { "cmd", "icon-centre" }, { "bundleIdentifier", arguments["bundleid"] } }, answer, error))
            return device.springBoardRunning() ? device.scriptError(error) : device.deviceFailure(error);
        return tapAt(device, answer.value("x", 0.0), answer.value("y", 0.0), 0);
    } } };

const CommandRegistration rotateCommand { {
    "rotate", "N", Phase::Running,
    [](CommandLine& line) {
        // Only the integers 1 to 4 pass, and the number itself is sent as the orientation.
        if (!line.integer("n") || line.arguments()["n"].get<long long>() < 1 || line.arguments()["n"].get<long long>() > 4)
            return line.fail("N must be 1 (portrait), 2 (upside down), 3 (landscape right) or 4 (landscape left), not '" + line.token("n")->raw + "'");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "rotate" }, { "orientation", arguments["n"] } });
    } } };

// Lock, unlock and home take no arguments, and the device's reply to send is their status.
const CommandRegistration lockCommand { {
    "lock", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return device.send({ { "cmd", "lock" } }); } } };

const CommandRegistration unlockCommand { {
    "unlock", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return device.send({ { "cmd", "unlock" } }); } } };

const CommandRegistration homeCommand { {
    "home", "", Phase::Running, nullptr,
    [](ScenarioContext& device, const json&) { return device.send({ { "cmd", "home" } }); } } };

}

}
