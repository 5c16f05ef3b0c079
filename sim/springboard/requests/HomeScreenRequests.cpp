// The home screen's requests: "icon-centre", where a tap on an
// application's icon would land, when the icon is in view.

#include "platform/springboard/SBIconView.h"
#include "sim/springboard/ControlRequests.h"

namespace sim {

namespace {

using nlohmann::json;

const ControlRequestRegistration iconCentreRequest { "icon-centre", [](const json& request, ControlRequestContext&) {
    std::string identifier;
    if (!requestString(request, "bundleIdentifier", identifier))
        return requestFailed("icon-centre needs a bundle identifier");
    runUntilIdle();
    auto centre = platform::visibleIconCentre(identifier);
    if (!centre)
        return requestFailed("no icon of '" + identifier + "' on the home screen in view");
    return requestDone({ { "x", centre->x }, { "y", centre->y } });
} };

}

}
