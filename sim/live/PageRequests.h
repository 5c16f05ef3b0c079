#pragma once

// What the page's requests carry, checked before the device sees any of it
// (the endpoints are listed in WebServer.h). Each check answers the request's
// content, or the status and message the server answers with.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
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

// Whether a request carries the device's token, as `Authorization: Bearer
// TOKEN` or as the cookie the page was given (cookieHeader is the request's
// whole Cookie header).
bool carriesToken(const std::string& authorization, const std::string& cookieHeader, const std::string& token);
// The Set-Cookie value that keeps the token for the page: sent back only to
// this host, by this site's own pages, and never shown to scripts.
std::string tokenCookie(const std::string& token);
inline constexpr const char* tokenCookieName = "tavrin_token";

// A query parameter that must be a whole number, when it is given at all.
bool parseUnsignedParameter(const std::optional<std::string>& text, std::uint64_t& value);

// POST /api/command {"lines":"..."[,"files":{"WORD":"BASE64",...}]}: the
// scenario lines, and the bytes of the files they name as `tavrin-sim ctl`
// read them (keyed by the word that names each file on its line).
using SentFiles = std::map<std::string, std::string>;
std::optional<RequestRefusal> parseCommandRequest(const std::string& body, std::string& lines, SentFiles& files);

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

// POST /api/shown {"have":N,"epoch":E}: the page has shown update N of the
// stream of updates (GET /api/frames).
std::optional<RequestRefusal> parseShownRequest(const std::string& body, std::uint64_t& have, std::uint64_t& epoch);

// POST /api/record {"action":"start|stop"}.
enum class RecordAction { Start, Stop };
std::optional<RequestRefusal> parseRecordRequest(const std::string& body, RecordAction&);

}
