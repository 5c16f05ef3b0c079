#pragma once

// What the page's requests carry, checked before the device sees any of it
// (the endpoints are listed in WebServer.h). Each check answers the request's
// content, or the status and message the server answers with.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct RequestRefusal {
    int status { 400 };
    std::string message;
};

// Requests must name this server as their host; a POST must come from this
// page or from no page at all, and carry JSON.
std::optional<RequestRefusal> refuseRequest(const std::string& method, const std::string& host, const std::string& origin,
    const std::string& contentType, int port);

// A query parameter that must be a whole number, when it is given at all.
bool parseUnsignedParameter(const std::optional<std::string>& text, std::uint64_t& value);

// POST /api/command {"lines":"..."}: the scenario lines.
std::optional<RequestRefusal> parseCommandRequest(const std::string& body, std::string& lines);

// POST /api/touch {"phase":"down|move|up","x":X,"y":Y}, within a screen of
// that many points.
// A page may number its touches ("page" names the page, "turn" counts from
// 1) and send each without waiting for the one before: the device then takes
// them in that order, whatever order they arrive in.
struct TouchTurn {
    std::string page;
    std::uint64_t number { 0 };
};
struct TouchRequest {
    std::string phase;
    double x { 0 };
    double y { 0 };
    std::optional<TouchTurn> turn;
};
std::optional<RequestRefusal> parseTouchRequest(const std::string& body, double width, double height, TouchRequest&);

// POST /api/record {"action":"start|stop"}.
enum class RecordAction { Start, Stop };
std::optional<RequestRefusal> parseRecordRequest(const std::string& body, RecordAction&);

}
