// Requests handed on to the front application's process (ApplicationRequests.h).

#include "sim/springboard/ApplicationRequests.h"
#include "sim/springboard/ControlRequests.h"

namespace sim {

namespace {

using nlohmann::json;

const ControlRequestRegistration appRequest { "app", [](const json& request, ControlRequestContext&) {
    auto response = handleApplicationRequest("app", request);
    return response ? *response : requestFailed("unknown request");
} };

}

}
