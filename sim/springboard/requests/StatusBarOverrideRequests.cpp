// The status-bar override's requests: "statusbar-override" with any of the
// fields time, battery, charging, cellular, wifi and carrier (each added to
// what is overridden already), and "statusbar-override-clear".

#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/StatusBarOverrides.h"
#include "sim/springboard/ApplicationFrames.h"
#include "sim/springboard/ControlRequests.h"

namespace sim {

namespace {

using nlohmann::json;

// Leaves `field` empty and succeeds when `key` is absent; otherwise it needs an integer from 0 to
// `maximum`, so battery 100 passes while 101, -1 or 50.5 fail.
bool level(const json& request, const char* key, int maximum, std::optional<int>& field)
{
    if (!request.contains(key))
        return true;
    const json& value = request[key];
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > maximum)
        return false;
    field = static_cast<int>(value.get<long long>());
    return true;
}

// Like level, for text: an absent key succeeds untouched, a present non-string fails.
bool words(const json& request, const char* key, std::optional<std::string>& field)
{
    if (!request.contains(key))
        return true;
    if (!request[key].is_string())
        return false;
    field = request[key].get<std::string>();
    return true;
}

// The application in front draws its own status bar: it takes the device's
// new override at once.
void showInFrontApplication()
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    // The front application gets a request whose cmd is statusbar-override; application frames are
    // followed only when that request answers true.
    if (springBoard && springBoard->frontApplicationRequest(json { { "cmd", "statusbar-override" } }.dump()))
        followApplicationFrames();
}

const ControlRequestRegistration overrideRequest { "statusbar-override", [](const json& request, ControlRequestContext&) {
    // Every field starts empty and only those in the request are set; the platform is called only
    // after all checks pass, so a bad field changes nothing.
    platform::StatusBarOverrides overrides;
    if (request.contains("charging")) {
        if (!request["charging"].is_boolean())
            return requestFailed("charging is true or false");
        overrides.charging = request["charging"].get<bool>();
    }
    if (!words(request, "time", overrides.time) || !words(request, "carrier", overrides.carrier))
        return requestFailed("time and carrier are texts");
    if (!level(request, "battery", 100, overrides.battery) || !level(request, "cellular", 4, overrides.cellular) || !level(request, "wifi", 3, overrides.wifi))
        return requestFailed("battery is 0 to 100, cellular 0 to 4, wifi 0 to 3");
    platform::overrideStatusBars(overrides);
    showInFrontApplication();
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration clearRequest { "statusbar-override-clear", [](const json&, ControlRequestContext&) {
    // Clearing also asks the front application to redraw, as an override does.
    platform::clearStatusBarOverrides();
    showInFrontApplication();
    runUntilIdle();
    return requestDone();
} };

}

}
