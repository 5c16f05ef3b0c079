// The control channel's basic requests: state, idle, advance, touch, rotate,
// lock, unlock, home, snapshot and quit.

#include "platform/foundation/Clock.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/TouchInput.h"
#include "sim/springboard/ApplicationFrames.h"
#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/StateDumper.h"

#include <cmath>
#include <sys/stat.h>

namespace sim {

namespace {

using nlohmann::json;

// The run loop settles before the dump so it shows the outcome of earlier requests; without a keys
// member the default StateKeys are used.
const ControlRequestRegistration stateRequest { "state", [](const json& request, ControlRequestContext& context) {
    runUntilIdle();
    StateKeys keys = request.contains("keys") ? StateKeys::fromRequest(request["keys"]) : StateKeys();
    return requestDone({ { "state", dumpDeviceState({ context.os }, keys) } });
} };

const ControlRequestRegistration idleRequest { "idle", [](const json&, ControlRequestContext&) {
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration advanceRequest { "advance", [](const json& request, ControlRequestContext&) {
    double seconds = 0;
    // Zero is allowed and only settles the run loop; negative or non-numeric seconds are refused
    // before the clock moves.
    if (!requestNumber(request, "seconds", seconds) || seconds < 0)
        return requestFailed("advance needs a number of seconds, 0 or more");
    NSRunLoop::mainRunLoop()->advance(seconds);
    runUntilIdle();
    return requestDone();
} };

// x and y are checked before the phase, so a request lacking both reports the coordinates first.
const ControlRequestRegistration touchRequest { "touch", [](const json& request, ControlRequestContext&) {
    double x = 0, y = 0;
    std::string phase;
    requestString(request, "phase", phase);
    if (!requestNumber(request, "x", x) || !requestNumber(request, "y", y))
        return requestFailed("touch needs x and y");
    CGPoint point { x, y };
    if (phase != "down" && phase != "move" && phase != "up")
        return requestFailed("touch phase is down, move or up");
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    // The home gesture at the bottom edge takes its touch before anything
    // beneath it, the front application included.
    static bool toHomeGesture = false;
    // The route is chosen on down and kept in a static across requests until up, so a move or up
    // with no down before it follows the route the last down chose.
    if (phase == "down")
        toHomeGesture = springBoard && springBoard->touchBeginsHomeGesture(point);
    if (toHomeGesture) {
        if (phase == "up") {
            toHomeGesture = false;
            springBoard->endHomeGesture(point);
        }
        runUntilIdle();
        return requestDone();
    }
    // A touch that lands on the front application's scene belongs to the
    // application's process, from its start to its end.
    static bool toApplication = false;
    // Reached only when the home gesture did not take the touch; the whole touch then goes to the
    // application's process.
    if (phase == "down")
        toApplication = springBoard && springBoard->applicationTakesTouchAt(point);
    if (toApplication) {
        auto answer = springBoard->frontApplicationRequest(json { { "cmd", "touch" }, { "phase", phase }, { "x", x }, { "y", y }, { "time", platform::now() } }.dump());
        // An up or a missing answer ends the route, so a later move without a new down goes to
        // SpringBoard's own touch input.
        if (phase == "up" || !answer)
            toApplication = false;
        // Pending Darwin notifications are taken in before the run loop settles, and the screen
        // follows the application's frames only when it answered.
        platform::notify::receivePending();
        runUntilIdle();
        // On the live device the screen follows what the application drew.
        if (answer)
            followApplicationFrames();
        return requestDone();
    }
    // A touch that neither the home gesture nor the application takes reaches SpringBoard's own
    // views through the platform's touch input.
    if (phase == "down")
        platform::touchDown(point);
    else if (phase == "move")
        platform::touchMove(point);
    else if (phase == "up")
        platform::touchUp(point);
    else
        return requestFailed("touch phase is down, move or up");
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration rotateRequest { "rotate", [](const json& request, ControlRequestContext&) {
    double orientation = 0;
    // The orientation must be a whole number from 1 to 4, so 2.5 and 0 are refused; it is cast
    // straight to UIInterfaceOrientation.
    if (!requestNumber(request, "orientation", orientation) || orientation < 1 || orientation > 4 || orientation != std::floor(orientation))
        return requestFailed("rotate needs an orientation from 1 to 4");
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->rotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(orientation));
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration lockRequest { "lock", [](const json&, ControlRequestContext&) {
    // Without SpringBoard the lock, unlock and home requests do nothing but still settle the run
    // loop and answer done.
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->lockDevice();
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration unlockRequest { "unlock", [](const json&, ControlRequestContext&) {
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->unlockDevice();
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration homeRequest { "home", [](const json&, ControlRequestContext&) {
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->pressHomeButton();
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration snapshotRequest { "snapshot", [](const json& request, ControlRequestContext&) {
    std::string path;
    if (!requestString(request, "path", path) || path.empty())
        return requestFailed("snapshot needs a path");
    struct stat status {};
    // A path that exists and is not a regular file, such as a directory, is refused before
    // anything is drawn; a path that does not exist yet passes.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return requestFailed("cannot write " + path + ": not a regular file");
    runUntilIdle();
    // The front application draws in its own process.
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->showApplicationFrame();
    if (!platform::writeScreenPNG(path))
        return requestFailed("cannot write " + path);
    return requestDone();
} };

const ControlRequestRegistration quitRequest { "quit", [](const json&, ControlRequestContext& context) {
    // Only the context's flag is set; the answer is still returned like any other.
    context.quit = true;
    return requestDone();
} };

}

}
