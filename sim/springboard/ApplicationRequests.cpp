#include "sim/springboard/ApplicationRequests.h"

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/SpringBoard.h"
#include "sim/springboard/ApplicationFrames.h"

namespace sim {

using nlohmann::json;

std::optional<json> handleApplicationRequest(const std::string& command, const json& request)
{
    if (command != "app")
        return std::nullopt;
    auto fail = [](std::string message) { return json { { "ok", false }, { "error", std::move(message) } }; };
    if (!request.contains("request") || !request["request"].is_object())
        return fail("app needs a request object");
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    auto line = springBoard ? springBoard->frontApplicationRequest(request["request"].dump()) : std::nullopt;
    // What the application posted while it handled the request is already
    // queued on this process's socket: deliver it now, not when the
    // listening thread gets to it.
    platform::notify::receivePending();
    NSRunLoop::mainRunLoop()->runUntilIdle();
    if (!line)
        return fail("no application is in front");
    // On the live device the screen follows what the application drew.
    followApplicationFrames();
    json response = json::parse(*line, nullptr, false);
    if (!response.is_object())
        return fail("the application answered something else than a JSON object");
    if (!response.value("ok", false))
        return fail(response.value("error", std::string("the application refused the request")));
    return json { { "ok", true } };
}

}
