/*
 * Checks and unpacks the page's HTTP requests before they reach the device. refuseRequest screens
 * each request's host, origin and content type, and carriesToken looks for the device token in the
 * Authorization or Cookie header. The parse functions turn each POST body into the values its
 * endpoint needs. Every body parser goes through jsonBody first, so a body that is not a JSON
 * object gets 400 before any field is read. A refusal carries the status and message to answer
 * with; nullopt lets the request go on with its outputs filled in.
 */
#include "sim/live/PageRequests.h"

#include "sim/live/Base64.h"
#include "sim/live/DeviceToken.h"
#include "sim/scenario/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using nlohmann::json;

namespace sim {

namespace {

// Longest page name, in characters, that a numbered touch may give.
constexpr std::size_t maximumPageName = 64;

// The body of a POST as a JSON object.
std::optional<RequestRefusal> jsonBody(const std::string& text, json& body)
{
    // With exceptions off, malformed text gives a discarded value instead of a throw, so bad JSON
    // and valid non-objects such as [1] or 3 end in the same 400.
    body = json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return RequestRefusal { 400, "the body must be a JSON object" };
    return std::nullopt;
}

}

std::optional<RequestRefusal> refuseRequest(const std::string& method, const std::string& host, const std::string& origin,
    const std::string& contentType, int port)
{
    // Only this server's own names; a name of another site that leads here
    // (DNS rebinding) is refused.
    std::string suffix = ":" + std::to_string(port);
    if (host != "127.0.0.1" + suffix && host != "localhost" + suffix)
        return RequestRefusal { 403, "requests must be addressed to 127.0.0.1" + suffix + " or localhost" + suffix };
    if (method == "POST") {
        if (!origin.empty() && origin != "http://" + host)
            return RequestRefusal { 403, "requests from other sites are refused" };
        // rfind at position 0 is a prefix test, so "application/json; charset=utf-8" passes while
        // an empty or text/plain type gets 415.
        if (contentType.rfind("application/json", 0) != 0)
            return RequestRefusal { 415, "the body must be JSON (Content-Type: application/json)" };
    }
    return std::nullopt;
}

bool carriesToken(const std::string& authorization, const std::string& cookieHeader, const std::string& token)
{
    static constexpr std::string_view bearer = "Bearer ";
    // The size test needs at least one character after "Bearer ", and the prefix is
    // case-sensitive, so "bearer X" falls through to the cookies.
    if (authorization.size() > bearer.size() && authorization.compare(0, bearer.size(), bearer) == 0
        && sameToken(authorization.substr(bearer.size()), token))
        return true;
    const std::string name = std::string(tokenCookieName) + "=";
    std::size_t at = 0;
    // Walks the header one ;-separated pair at a time; "a=1; tavrin_token=abc " yields "abc" once
    // the leading and trailing spaces are dropped. Every pair with the token's name is tried, so
    // one match among duplicates is enough.
    while (at < cookieHeader.size()) {
        std::size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos)
            end = cookieHeader.size();
        // For a pair of spaces only, first is past end or npos, and first < end rejects both.
        std::size_t first = cookieHeader.find_first_not_of(' ', at);
        if (first < end && cookieHeader.compare(first, name.size(), name) == 0) {
            std::string value = cookieHeader.substr(first + name.size(), end - first - name.size());
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            if (sameToken(value, token))
                return true;
        }
        // end + 1 steps past the ';'; after the last pair end is the header's size, which stops
        // the loop.
        at = end + 1;
    }
    return false;
}

std::string tokenCookie(const std::string& token)
{
    // With no Max-Age or Expires the browser keeps this as a session cookie.
    return std::string(tokenCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

bool parseUnsignedParameter(const std::optional<std::string>& text, std::uint64_t& value)
{
    // value is reset first, so an absent parameter reads as 0 and a refused one, negative
    // included, also leaves 0.
    value = 0;
    if (!text)
        return true;
    long long number = 0;
    if (!parseInteger(*text, number) || number < 0)
        return false;
    value = std::uint64_t(number);
    return true;
}

std::optional<RequestRefusal> parseCommandRequest(const std::string& text, std::string& lines, SentFiles& files)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    if (!body.contains("lines") || !body["lines"].is_string())
        return RequestRefusal { 400, "\"lines\" must be the scenario lines to run, as a string" };
    lines = body["lines"].get<std::string>();
    // Cleared so no entries of an earlier call survive; a refusal midway leaves the files decoded
    // before the bad one in the map.
    files.clear();
    if (body.contains("files")) {
        const json& sent = body["files"];
        if (!sent.is_object())
            return RequestRefusal { 400, "\"files\" must map each file's word to its bytes in base64" };
        for (const auto& [word, bytes] : sent.items()) {
            // A value that is not a string is refused like bad base64, so {"a":1} gets the same
            // message.
            std::optional<std::string> decoded = bytes.is_string() ? decodeBase64(bytes.get<std::string>()) : std::nullopt;
            if (!decoded)
                return RequestRefusal { 400, "the bytes of '" + word + "' are not base64" };
            files[word] = std::move(*decoded);
        }
    }
    return std::nullopt;
}

std::optional<RequestRefusal> parseTouchRequest(const std::string& text, double width, double height, TouchRequest& touch)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    // value() with a null default avoids a throw when "phase" is missing; a missing or non-string
    // phase becomes empty and is refused below.
    touch.phase = body.value("phase", json()).is_string() ? body["phase"].get<std::string>() : "";
    if (touch.phase != "down" && touch.phase != "move" && touch.phase != "up")
        return RequestRefusal { 400, "phase must be down, move or up" };
    auto coordinate = [&](const char* key, double limit, double& value) {
        if (!body.contains(key) || !body[key].is_number())
            return false;
        value = body[key].get<double>();
        // Bounds are inclusive: on a 390 by 844 screen x = 390 passes, x = 390.5 or -1 does not;
        // value is written even when refused.
        return std::isfinite(value) && value >= 0 && value <= limit;
    };
    if (!coordinate("x", width, touch.x) || !coordinate("y", height, touch.y))
        return RequestRefusal { 400, "x and y must be numbers within the screen (" + formatNumber(width) + " by " + formatNumber(height) + " points)" };
    // Cleared so a reused TouchRequest never keeps an earlier touch's numbering.
    touch.turn.reset();
    if (body.contains("page") || body.contains("turn")) {
        const json page = body.value("page", json());
        const json turn = body.value("turn", json());
        const std::string name = page.is_string() ? page.get<std::string>() : std::string();
        auto isNameCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
        bool nameValid = !name.empty() && name.size() <= maximumPageName && std::all_of(name.begin(), name.end(), isNameCharacter);
        // Either key brings in both: "page" without "turn" fails, as do turn 0, a negative or
        // fractional turn, or a 65-character name.
        if (!nameValid || !turn.is_number_unsigned() || turn.get<std::uint64_t>() == 0)
            return RequestRefusal { 400, "page (up to " + std::to_string(maximumPageName) + " letters, digits, - or _) and turn (a whole number from 1) go together" };
        touch.turn = TouchTurn { name, turn.get<std::uint64_t>() };
    }
    return std::nullopt;
}

std::optional<RequestRefusal> parseShownRequest(const std::string& text, std::uint64_t& have, std::uint64_t& epoch)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    const json h = body.value("have", json()), e = body.value("epoch", json());
    // Both must be non-negative integers no larger than 4294967295 though they are returned as
    // 64-bit values; 4294967296 or -1 is refused.
    if (!h.is_number_unsigned() || !e.is_number_unsigned() || h.get<std::uint64_t>() > UINT32_MAX || e.get<std::uint64_t>() > UINT32_MAX)
        return RequestRefusal { 400, "have and epoch must be the whole numbers of the update shown" };
    have = h.get<std::uint64_t>();
    epoch = e.get<std::uint64_t>();
    return std::nullopt;
}

std::optional<RequestRefusal> parseRecordRequest(const std::string& text, RecordAction& action)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    // action is written only for start or stop, so a refusal leaves the caller's value unchanged.
    std::string name = body.value("action", json()).is_string() ? body["action"].get<std::string>() : "";
    if (name == "start")
        action = RecordAction::Start;
    else if (name == "stop")
        action = RecordAction::Stop;
    else
        return RequestRefusal { 400, "action must be start or stop" };
    return std::nullopt;
}

}
