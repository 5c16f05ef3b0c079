// The live page's requests, checked as the server checks them: the headers
// of any request, the query numbers of the long polls and the JSON bodies of
// the three POSTs. What passes is what the device then acts on, so it must
// be something the scenario language and the recorder can say.
//
// Input: method, host, origin, content type and a query value, one a line,
// then the body.

#include "FuzzSupport.h"

#include "sim/live/PageRequests.h"
#include "sim/scenario/Numbers.h"
#include "sim/scenario/Script.h"

namespace {

constexpr int port = 7470;
constexpr double screenWidth = 375;
constexpr double screenHeight = 667;

std::string_view nextLine(std::string_view& input)
{
    auto [line, rest] = fuzz::split(input, "\n");
    input = rest;
    return line;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string method(nextLine(input));
    std::string host(nextLine(input));
    std::string origin(nextLine(input));
    std::string contentType(nextLine(input));
    std::string query(nextLine(input));
    std::string body(input);

    auto refusal = sim::refuseRequest(method, host, origin, contentType, port);
    if (!refusal) {
        FUZZ_CHECK(host == "127.0.0.1:7470" || host == "localhost:7470", host);
        if (method == "POST")
            FUZZ_CHECK(contentType.rfind("application/json", 0) == 0 && (origin.empty() || origin == "http://" + host), origin);
    } else {
        FUZZ_CHECK(refusal->status == 403 || refusal->status == 415, refusal->message);
    }

    // Only the token itself opens the channel, whatever the headers hold (the
    // origin and content type lines stand for Authorization and Cookie).
    static const std::string token(64, '7');
    if (sim::carriesToken(origin, contentType, token))
        FUZZ_CHECK(origin == "Bearer " + token || contentType.find(std::string(sim::tokenCookieName) + "=" + token) != std::string::npos, origin + " | " + contentType);

    std::uint64_t number = 0;
    if (sim::parseUnsignedParameter(query, number))
        FUZZ_CHECK(std::to_string(number) == query || !query.empty(), query);

    std::string lines;
    sim::SentFiles files;
    if (!sim::parseCommandRequest(body, lines, files)) {
        // The device checks the whole text before it runs any of it.
        sim::Script script;
        sim::ScriptError error;
        if (sim::Script::parse(lines, script, error, sim::ScriptStart::Running)) {
            for (const auto& command : script.commands())
                (void)command.arguments.dump();
        }
    }

    sim::TouchRequest touch;
    if (auto touchRefusal = sim::parseTouchRequest(body, screenWidth, screenHeight, touch)) {
        FUZZ_CHECK(touchRefusal->status == 400, touchRefusal->message);
    } else {
        FUZZ_CHECK(touch.x >= 0 && touch.x <= screenWidth && touch.y >= 0 && touch.y <= screenHeight, body);
        // The recorder writes the touch as a scenario line, which must replay.
        std::string recorded = "touch " + touch.phase + " " + sim::formatNumber(touch.x) + " " + sim::formatNumber(touch.y);
        sim::Script script;
        sim::ScriptError error;
        FUZZ_CHECK(sim::Script::parse(recorded, script, error, sim::ScriptStart::Running), recorded + ": " + error.message);
        FUZZ_CHECK(script.commands().size() == 1, recorded);
        const auto& arguments = script.commands()[0].arguments;
        FUZZ_CHECK(arguments["x"] == touch.x && arguments["y"] == touch.y, recorded);
    }

    sim::RecordAction action;
    (void)sim::parseRecordRequest(body, action);
    return 0;
}
