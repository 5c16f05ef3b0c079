// The event pills' sources (EventRequests.h): volume buttons and level,
// accessory reports, bluetooth devices, banners and the interface table.

#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/EventRequests.h"

namespace sim {

namespace {

using nlohmann::json;

json answerEventRequest(const json& request, ControlRequestContext&)
{
    auto response = handleEventRequest(request);
    if (!response)
        return requestFailed("unknown request");
    runUntilIdle();
    return *response;
}

const ControlRequestRegistration pressRequest { "press", answerEventRequest };
const ControlRequestRegistration volumeRequest { "volume", answerEventRequest };
const ControlRequestRegistration netRequest { "net", answerEventRequest };
const ControlRequestRegistration netRemoveRequest { "net-remove", answerEventRequest };
const ControlRequestRegistration bluetoothRequest { "bluetooth", answerEventRequest };
const ControlRequestRegistration accessoryRequest { "accessory", answerEventRequest };
const ControlRequestRegistration bannerRequest { "banner", answerEventRequest };

}

}
