// The control channel's requests for the status bar, applications and the
// system's events: open, wake, statusbar-style, statusbar-alpha,
// control-center, capsule, edit-icons and overlay.

#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SpringBoard.h"
#include "sim/springboard/ControlRequests.h"

#include <cmath>

namespace sim {

namespace {

using nlohmann::json;

// An absent key or a non-boolean value gives no flag, so "on": 1 or "on": "yes" counts as missing.
std::optional<bool> flag(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

// Runs until idle before answering done; every request below ends with it.
json done()
{
    runUntilIdle();
    return requestDone();
}

// A request that turns something of SpringBoard's on or off.
template<void (SpringBoard::*Switch)(bool)>
json switchRequest(const json& request, const char* name)
{
    // `Switch` is a member-function pointer fixed at compile time; each caller passes `name` for
    // the failure text.
    auto on = flag(request, "on");
    if (!on)
        return requestFailed(std::string(name) + " needs on or off");
    if (auto* springBoard = SpringBoard::sharedApplication())
        (springBoard->*Switch)(*on);
    return done();
}

const ControlRequestRegistration openRequest { "open", [](const json& request, ControlRequestContext&) {
    std::string identifier;
    // Installation is checked before SpringBoard is looked up, so an unknown application fails
    // even while the application object is absent.
    if (!requestString(request, "bundleIdentifier", identifier))
        return requestFailed("open needs a bundle identifier");
    if (!platform::installedApplication(identifier))
        return requestFailed("no application '" + identifier + "' is installed");
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->launchApplication(identifier);
    return done();
} };

const ControlRequestRegistration wakeRequest { "wake", [](const json&, ControlRequestContext&) {
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->wakeScreen();
    return done();
} };

const ControlRequestRegistration statusBarStyleRequest { "statusbar-style", [](const json& request, ControlRequestContext&) {
    double style = 0;
    // The number must equal its floor and lie within 1e9 either way: 3 and -3 pass, 2.5 fails, NaN
    // fails because it never equals its floor, and infinity fails the bound, which also keeps the
    // cast to long in range.
    if (!requestNumber(request, "style", style) || style != std::floor(style) || std::fabs(style) > 1e9)
        return requestFailed("statusbar-style needs a whole number");
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->requestStatusBarStyle(static_cast<long>(style));
    return done();
} };

const ControlRequestRegistration statusBarAlphaRequest { "statusbar-alpha", [](const json& request, ControlRequestContext&) {
    double alpha = 0;
    if (!requestNumber(request, "alpha", alpha))
        return requestFailed("statusbar-alpha needs a number");
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->setStatusBarAlpha(alpha, flag(request, "transformed").value_or(false));
    return done();
} };

const ControlRequestRegistration controlCenterRequest { "control-center", [](const json& request, ControlRequestContext&) {
    // Each switch request forwards to the template with its setter and its own name.
    return switchRequest<&SpringBoard::setControlCenterShown>(request, "control-center");
} };

const ControlRequestRegistration capsuleRequest { "capsule", [](const json& request, ControlRequestContext&) {
    return switchRequest<&SpringBoard::setCapsuleShown>(request, "capsule");
} };

const ControlRequestRegistration editIconsRequest { "edit-icons", [](const json& request, ControlRequestContext&) {
    return switchRequest<&SpringBoard::setIconEditing>(request, "edit-icons");
} };

const ControlRequestRegistration overlayRequest { "overlay", [](const json& request, ControlRequestContext&) {
    std::string service;
    auto on = flag(request, "on");
    // Both a service text and a boolean on are needed; either one missing fails with the same
    // message.
    if (!requestString(request, "service", service) || !on)
        return requestFailed("overlay needs a service and on or off");
    if (auto* springBoard = SpringBoard::sharedApplication()) {
        // On presents the service's overlay; off dismisses that service's overlays.
        if (*on)
            springBoard->presentOverlay(service);
        else
            springBoard->dismissOverlays(service);
    }
    return done();
} };

}

}
