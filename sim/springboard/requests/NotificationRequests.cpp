// Notifications posted as the device's other parts would: on SpringBoard's
// default centre, and on the cross-process notify centre.

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "sim/springboard/ControlRequests.h"

namespace sim {

namespace {

using nlohmann::json;

const ControlRequestRegistration postRequest { "post", [](const json& request, ControlRequestContext&) {
    std::string name;
    if (!requestString(request, "name", name))
        return requestFailed("post needs a name");
    // Posts with the name alone, then runs until idle before answering done, as darwin-post does
    // below.
    NSNotificationCenter::defaultCenter()->postNotificationName(name);
    runUntilIdle();
    return requestDone();
} };

const ControlRequestRegistration darwinPostRequest { "darwin-post", [](const json& request, ControlRequestContext&) {
    std::string name;
    // The name must be a string of 1 to platform::notify::maximumNameLength bytes; an empty name,
    // a missing one or one a byte too long fails before anything is posted.
    if (!requestString(request, "name", name) || name.empty() || name.size() > platform::notify::maximumNameLength)
        return requestFailed("darwin-post needs a name of 1 to " + std::to_string(platform::notify::maximumNameLength) + " bytes");
    platform::notify::post(name);
    runUntilIdle();
    return requestDone();
} };

}

}
