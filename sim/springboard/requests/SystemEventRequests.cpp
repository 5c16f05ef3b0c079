// The system events' request kinds: applications, the screen's wake, the
// status bar, the control centre, the capsule, icon editing and overlays.
//   {"cmd":"open","bundleIdentifier":ID}            launches an installed application
//   {"cmd":"wake"}                                  the screen wakes
//   {"cmd":"statusbar-style","style":N}
//   {"cmd":"statusbar-alpha","alpha":A,"transformed":B}
//   {"cmd":"control-center","on":B}, {"cmd":"capsule","on":B}, {"cmd":"edit-icons","on":B}
//   {"cmd":"overlay","service":ID,"on":B}
// Without SpringBoard's application object (a device still starting) each
// checks its request and does nothing.

#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SpringBoard.h"
#include "sim/springboard/ControlRequests.h"

namespace sim {

namespace {

using nlohmann::json;

// Every request in this file ends here: runs until idle, then answers done.
json settled()
{
    runUntilIdle();
    return requestDone();
}

const ControlRequestRegistration openRequest { "open", [](const json& request, ControlRequestContext&) {
    auto identifier = requestText(request, "bundleIdentifier");
    if (!identifier)
        return requestFailed("open needs a bundle identifier");
    // The installation check comes first and fails even without SpringBoard's application object;
    // with it absent, a valid request still answers done without launching.
    if (!platform::installedApplication(*identifier))
        return requestFailed("no application '" + *identifier + "' is installed");
    if (SpringBoard* springBoard = SpringBoard::sharedApplication())
        springBoard->launchApplication(*identifier);
    return settled();
} };

// Wake takes no fields; any in the request are ignored.
const ControlRequestRegistration wakeRequest { "wake", [](const json&, ControlRequestContext&) {
    if (SpringBoard* springBoard = SpringBoard::sharedApplication())
        springBoard->wakeScreen();
    return settled();
} };

const ControlRequestRegistration styleRequest { "statusbar-style", [](const json& request, ControlRequestContext&) {
    // Bounded to plus or minus 1e9 so the cast to long below stays in range even where long is 32
    // bits.
    auto style = requestWholeNumber(request, "style", -1e9, 1e9);
    if (!style)
        return requestFailed("statusbar-style needs a whole number");
    if (SpringBoard* springBoard = SpringBoard::sharedApplication())
        springBoard->requestStatusBarStyle(static_cast<long>(*style));
    return settled();
} };

const ControlRequestRegistration alphaRequest { "statusbar-alpha", [](const json& request, ControlRequestContext&) {
    double alpha = 0;
    if (!requestNumber(request, "alpha", alpha))
        return requestFailed("statusbar-alpha needs a number");
    if (SpringBoard* springBoard = SpringBoard::sharedApplication())
        springBoard->setStatusBarAlpha(alpha, requestFlag(request, "transformed").value_or(false));
    return settled();
} };

// A request that turns one of SpringBoard's things on or off.
template<void (SpringBoard::*set)(bool)>
json switchRequest(const json& request, ControlRequestContext&)
{
    // `set` is a member-function pointer fixed at compile time, so one body serves each on/off
    // request; the failure text takes the command's name from the request's own cmd field.
    auto on = requestFlag(request, "on");
    if (!on)
        return requestFailed(request["cmd"].get<std::string>() + " needs on or off");
    if (SpringBoard* springBoard = SpringBoard::sharedApplication())
        (springBoard->*set)(*on);
    return settled();
}

// Each registration binds the template to one setter; the instantiation already has a handler's
// signature, so no lambda is needed.
const ControlRequestRegistration controlCenterRequest { "control-center", switchRequest<&SpringBoard::setControlCenterShown> };
const ControlRequestRegistration capsuleRequest { "capsule", switchRequest<&SpringBoard::setCapsuleShown> };
const ControlRequestRegistration editIconsRequest { "edit-icons", switchRequest<&SpringBoard::setIconEditing> };

const ControlRequestRegistration overlayRequest { "overlay", [](const json& request, ControlRequestContext&) {
    // Both fields are read before either is checked, and a missing service or flag fails alike.
    auto service = requestText(request, "service");
    auto on = requestFlag(request, "on");
    if (!service || !on)
        return requestFailed("overlay needs a service and on or off");
    if (SpringBoard* springBoard = SpringBoard::sharedApplication()) {
        // On presents the service's overlay; off calls dismissOverlays for the same service.
        if (*on)
            springBoard->presentOverlay(*service);
        else
            springBoard->dismissOverlays(*service);
    }
    return settled();
} };

}

}
