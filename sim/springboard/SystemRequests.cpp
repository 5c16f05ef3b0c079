/*
 * Answers the system-event family of control requests. Each command checks its fields with small
 * typed readers, calls SpringBoard when a shared one exists, and answers {"ok":true} after
 * draining the run loop, or {"ok":false,"error":...} when a field is bad. Any other command gives
 * nullopt.
 */
#include "sim/springboard/SystemRequests.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SpringBoard.h"
#include "sim/springboard/NotificationLog.h"

#include <cmath>

namespace sim {

namespace {

using nlohmann::json;

json ok()
{
    // Runs the main run loop until idle, so work the request scheduled has run before the answer
    // goes back.
    NSRunLoop::mainRunLoop()->runUntilIdle();
    return { { "ok", true } };
}

json fail(std::string message)
{
    return { { "ok", false }, { "error", std::move(message) } };
}

// Each reader gives nullopt both for a missing key and for a value of the wrong type, so callers
// cannot tell the two apart.
std::optional<bool> flag(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<std::string> text(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<double> number(const json& request, const char* key)
{
    auto it = request.find(key);
    // NaN and infinities are rejected as well as non-numbers.
    if (it == request.end() || !it->is_number() || !std::isfinite(it->get<double>()))
        return std::nullopt;
    return it->get<double>();
}

}

std::optional<json> handleSystemRequest(const std::string& command, const json& request)
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();

    if (command == "mark") {
        clearNotificationLog();
        // mark answers without running the run loop, unlike the other commands here.
        return json { { "ok", true } };
    }
    if (command == "open") {
        auto identifier = text(request, "bundleIdentifier");
        if (!identifier)
            return fail("open needs a bundle identifier");
        if (!platform::installedApplication(*identifier))
            return fail("no application '" + *identifier + "' is installed");
        // Without a shared SpringBoard the action is skipped but the answer is still ok, once the
        // checks have passed.
        if (springBoard)
            springBoard->launchApplication(*identifier);
        return ok();
    }
    if (command == "wake") {
        if (springBoard)
            springBoard->wakeScreen();
        return ok();
    }
    if (command == "statusbar-style") {
        auto style = number(request, "style");
        // The style must be whole and at most 1e9 in magnitude before the cast to long: 2.0
        // passes, while 2.5 and 3e12 fail.
        if (!style || *style != std::floor(*style) || std::fabs(*style) > 1e9)
            return fail("statusbar-style needs a whole number");
        if (springBoard)
            springBoard->requestStatusBarStyle(static_cast<long>(*style));
        return ok();
    }
    if (command == "statusbar-alpha") {
        auto alpha = number(request, "alpha");
        if (!alpha)
            return fail("statusbar-alpha needs a number");
        // transformed is false when absent or not a boolean.
        if (springBoard)
            springBoard->setStatusBarAlpha(*alpha, flag(request, "transformed").value_or(false));
        return ok();
    }
    if (command == "control-center" || command == "capsule" || command == "edit-icons") {
        auto on = flag(request, "on");
        if (!on)
            return fail(command + " needs on or off");
        if (springBoard) {
            if (command == "control-center")
                springBoard->setControlCenterShown(*on);
            else if (command == "capsule")
                springBoard->setCapsuleShown(*on);
            else
                springBoard->setIconEditing(*on);
        }
        return ok();
    }
    if (command == "overlay") {
        auto service = text(request, "service");
        auto on = flag(request, "on");
        if (!service || !on)
            return fail("overlay needs a service and on or off");
        if (springBoard) {
            // On presents the named service's overlay; off dismisses overlays by the same service
            // name.
            if (*on)
                springBoard->presentOverlay(*service);
            else
                springBoard->dismissOverlays(*service);
        }
        return ok();
    }
    return std::nullopt;
}

}
