#include "sim/live/PageRequests.h"

#include "sim/scenario/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using nlohmann::json;

namespace sim {

namespace {

constexpr std::size_t maximumPageName = 64;

// The body of a POST as a JSON object.
std::optional<RequestRefusal> jsonBody(const std::string& text, json& body)
{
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
        if (contentType.rfind("application/json", 0) != 0)
            return RequestRefusal { 415, "the body must be JSON (Content-Type: application/json)" };
    }
    return std::nullopt;
}

bool parseUnsignedParameter(const std::optional<std::string>& text, std::uint64_t& value)
{
    value = 0;
    if (!text)
        return true;
    long long number = 0;
    if (!parseInteger(*text, number) || number < 0)
        return false;
    value = std::uint64_t(number);
    return true;
}

std::optional<RequestRefusal> parseCommandRequest(const std::string& text, std::string& lines)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    if (!body.contains("lines") || !body["lines"].is_string())
        return RequestRefusal { 400, "\"lines\" must be the scenario lines to run, as a string" };
    lines = body["lines"].get<std::string>();
    return std::nullopt;
}

std::optional<RequestRefusal> parseTouchRequest(const std::string& text, double width, double height, TouchRequest& touch)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
    touch.phase = body.value("phase", json()).is_string() ? body["phase"].get<std::string>() : "";
    if (touch.phase != "down" && touch.phase != "move" && touch.phase != "up")
        return RequestRefusal { 400, "phase must be down, move or up" };
    auto coordinate = [&](const char* key, double limit, double& value) {
        if (!body.contains(key) || !body[key].is_number())
            return false;
        value = body[key].get<double>();
        return std::isfinite(value) && value >= 0 && value <= limit;
    };
    if (!coordinate("x", width, touch.x) || !coordinate("y", height, touch.y))
        return RequestRefusal { 400, "x and y must be numbers within the screen (" + formatNumber(width) + " by " + formatNumber(height) + " points)" };
    touch.turn.reset();
    if (body.contains("page") || body.contains("turn")) {
        const json page = body.value("page", json());
        const json turn = body.value("turn", json());
        const std::string name = page.is_string() ? page.get<std::string>() : std::string();
        auto isNameCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
        bool nameValid = !name.empty() && name.size() <= maximumPageName && std::all_of(name.begin(), name.end(), isNameCharacter);
        if (!nameValid || !turn.is_number_unsigned() || turn.get<std::uint64_t>() == 0)
            return RequestRefusal { 400, "page (up to " + std::to_string(maximumPageName) + " letters, digits, - or _) and turn (a whole number from 1) go together" };
        touch.turn = TouchTurn { name, turn.get<std::uint64_t>() };
    }
    return std::nullopt;
}

std::optional<RequestRefusal> parseRecordRequest(const std::string& text, RecordAction& action)
{
    json body;
    if (auto refusal = jsonBody(text, body))
        return refusal;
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
