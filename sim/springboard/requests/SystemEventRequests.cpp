// The system events' request kinds (SystemRequests.h): applications, the
// screen's wake, the status bar, the control centre, the capsule, icon
// editing and overlays.

#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/SystemRequests.h"

namespace sim {

namespace {

using nlohmann::json;

json answerSystemRequest(const json& request, ControlRequestContext&)
{
    auto response = handleSystemRequest(request["cmd"].get<std::string>(), request);
    return response ? *response : requestFailed("unknown request");
}

const ControlRequestRegistration openRequest { "open", answerSystemRequest };
const ControlRequestRegistration wakeRequest { "wake", answerSystemRequest };
const ControlRequestRegistration styleRequest { "statusbar-style", answerSystemRequest };
const ControlRequestRegistration alphaRequest { "statusbar-alpha", answerSystemRequest };
const ControlRequestRegistration controlCenterRequest { "control-center", answerSystemRequest };
const ControlRequestRegistration capsuleRequest { "capsule", answerSystemRequest };
const ControlRequestRegistration editIconsRequest { "edit-icons", answerSystemRequest };
const ControlRequestRegistration overlayRequest { "overlay", answerSystemRequest };

}

}
