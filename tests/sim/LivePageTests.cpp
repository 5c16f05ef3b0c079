/*
 * These tests cover the helpers between the live page and the device: the setting lines a
 * recording starts with, the request checks on host, origin and content type, and the parsing of
 * touch bodies and numeric parameters. They also cover bearer and cookie token matching, fresh
 * token generation, and the base64 form in which files travel with commands. Refusals are optional
 * values carrying an HTTP status, empty when the request is accepted.
 */
#include "sim/live/Base64.h"
#include "sim/live/DeviceToken.h"
#include "sim/live/PageRequests.h"
#include "sim/live/RecordingSetup.h"
#include "sim/scenario/Script.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

// Whatever the settings file holds, the lines a recording starts with replay:
// each writable key comes back as one command with its key and value, and a
// key can bring in no other line.
TEST(LiveRecording, SettingLinesReplayWhateverTheFileHolds)
{
    // The keys and values cover quotes, hashes, newlines, tabs and carriage returns, an empty key,
    // text that is not valid UTF-8 as key or value, NaN and an array.
    json values = {
        { "plain", 1 },
        { "with space", "a \"b\" #c" },
        { "line\nboot", true },
        { "tab\tand\r", 0.5 },
        { "", 2 },
        { "bad text", "caf\xE9" },
        { "caf\xE9", 3 },
        { "nan", NAN },
        { "list", json::array({ 1 }) },
    };
    std::string text;
    // Every generated line is joined into one script, so a newline inside a key that escaped
    // quoting would start a second command.
    for (const auto& line : sim::keyLines("setting", values))
        text += line + "\n";

    sim::Script script;
    sim::ScriptError error;
    ASSERT_TRUE(sim::Script::parse(text, script, error)) << "line " << error.line << ": " << error.message << "\n" << text;
    std::map<std::string, json> replayed;
    for (const auto& command : script.commands()) {
        // Each parsed command must be a setting command; a stray boot command from the newline key
        // would fail here.
        ASSERT_EQ(command.definition->words, std::vector<std::string> { "setting" });
        replayed[command.arguments["key"].get<std::string>()] = command.arguments["value"];
    }
    // Only these four survive: the empty key, the invalid UTF-8 key and value, NaN and the array
    // produce no line at all.
    std::map<std::string, json> expected {
        { "plain", 1 }, { "with space", "a \"b\" #c" }, { "line\nboot", true }, { "tab\tand\r", 0.5 }
    };
    EXPECT_EQ(replayed, expected) << text;
}

TEST(LivePage, RequestsAreCheckedBeforeTheDeviceSeesThem)
{
    struct Case {
        const char* method;
        const char* host;
        const char* origin;
        const char* type;
        int status;  // 0: accepted
    };
    const Case cases[] = {
        { "GET", "127.0.0.1:7470", "", "", 0 },
        { "GET", "localhost:7470", "http://evil.example", "", 0 },
        { "GET", "evil.example:7470", "", "", 403 },
        { "GET", "127.0.0.1:7471", "", "", 403 },
        { "POST", "127.0.0.1:7470", "http://127.0.0.1:7470", "application/json", 0 },
        { "POST", "127.0.0.1:7470", "", "application/json; charset=utf-8", 0 },
        { "POST", "127.0.0.1:7470", "http://localhost:7470", "application/json", 403 },
        { "POST", "127.0.0.1:7470", "", "text/plain", 415 },
    };
    for (const auto& c : cases) {
        auto refusal = sim::refuseRequest(c.method, c.host, c.origin, c.type, 7470);
        EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.method << " " << c.host << " " << c.origin << " " << c.type;
    }

    sim::TouchRequest touch;
    // Success returns no refusal; x equal to the width of 390 is still in bounds, and a body
    // without page and turn leaves turn empty.
    EXPECT_FALSE(sim::parseTouchRequest(R"({"phase":"move","x":390,"y":0.5})", 390, 844, touch));
    EXPECT_EQ(touch.phase, "move");
    EXPECT_EQ(touch.x, 390);
    EXPECT_FALSE(touch.turn);
    // Page and turn together fill in turn, with the turn kept as an unsigned count.
    EXPECT_FALSE(sim::parseTouchRequest(R"({"phase":"up","x":1,"y":2,"page":"page-a1_B","turn":3})", 390, 844, touch));
    ASSERT_TRUE(touch.turn);
    EXPECT_EQ(touch.turn->page, "page-a1_B");
    EXPECT_EQ(touch.turn->number, 3u);
    // A page name is a short word, and the turn a count from 1; neither comes alone.
    for (const char* body : { R"({"phase":"down","x":391,"y":1})", R"({"phase":"down","x":-1,"y":1})", R"({"phase":"down","x":"1","y":1})",
             R"({"phase":"hover","x":1,"y":1})", "[1]", "{", R"({"phase":"down","x":1,"y":1,"page":"a"})",
             R"({"phase":"down","x":1,"y":1,"turn":1})", R"({"phase":"down","x":1,"y":1,"page":"a","turn":0})",
             R"({"phase":"down","x":1,"y":1,"page":"a","turn":-1})", R"({"phase":"down","x":1,"y":1,"page":"a","turn":1.5})",
             R"({"phase":"down","x":1,"y":1,"page":"","turn":1})", R"({"phase":"down","x":1,"y":1,"page":"a b","turn":1})",
             R"({"phase":"down","x":1,"y":1,"page":7,"turn":1})" }) {
        // Each body is refused with 400: coordinates out of range or given as text, an unknown
        // phase, a non-object or broken JSON, page or turn alone, a turn of 0, below 0 or
        // fractional, and a page name that is empty, holds a space or is not a string.
        auto refusal = sim::parseTouchRequest(body, 390, 844, touch);
        ASSERT_TRUE(refusal) << body;
        EXPECT_EQ(refusal->status, 400) << body;
    }
    std::uint64_t value = 7;
    // A missing parameter is read as 0 and succeeds, overwriting the earlier 7; a negative one
    // fails.
    EXPECT_TRUE(sim::parseUnsignedParameter(std::nullopt, value));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(sim::parseUnsignedParameter(std::string("-1"), value));
}

// The token travels as a bearer or as the page's cookie among others; any
// other value, a prefix of it or a longer one, is not it.
TEST(LivePage, OnlyTheDevicesOwnTokenOpensTheChannel)
{
    const std::string token(64, 'a');
    struct Case {
        std::string authorization;
        std::string cookies;
        bool carries;
    };
    // The scheme word must be exactly "Bearer " with that case, and the cookie name must match
    // whole among cookies separated by semicolons; a token one character short or long is refused.
    const Case cases[] = {
        { "Bearer " + token, "", true },
        { "", "tavrin_token=" + token, true },
        { "", "theme=dark; tavrin_token=" + token + "; other=1", true },
        { "Bearer " + token.substr(1), "", false },
        { "Bearer " + token + "a", "", false },
        { "bearer " + token, "", false },
        { token, "", false },
        { "", "tavrin_token=" + token.substr(1), false },
        { "", "not_tavrin_token=" + token, false },
        { "", "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::carriesToken(c.authorization, c.cookies, token), c.carries) << c.authorization << " | " << c.cookies;
    // An empty expected token never matches, even against empty bearer and cookie values.
    EXPECT_FALSE(sim::carriesToken("Bearer ", "tavrin_token=", ""));
    std::string error;
    // Two fresh tokens must both be 64 characters long and must differ.
    auto first = sim::newDeviceToken(error), second = sim::newDeviceToken(error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->size(), 64u);
    EXPECT_NE(*first, *second);
}

// ctl's files arrive as base64 under the word that names them; bytes of any
// value come through, and text that is not base64 is refused.
TEST(LivePage, CommandsCarryTheBytesOfTheFilesCtlRead)
{
    // The explicit length keeps the NUL byte in the string; every prefix from 0 to 19 bytes covers
    // each remainder of three, and so every form of padding.
    std::string bytes("\0\xff\r\nBEGIN:VCALENDAR", 19);
    for (std::size_t size = 0; size <= bytes.size(); ++size)
        EXPECT_EQ(sim::decodeBase64(sim::encodeBase64(bytes.substr(0, size))), bytes.substr(0, size));
    std::string lines;
    sim::SentFiles files;
    json body { { "lines", "store-file cal.ics" }, { "files", { { "cal.ics", sim::encodeBase64(bytes) } } } };
    // On success the lines are passed through unchanged and each named file gets its decoded
    // bytes.
    EXPECT_FALSE(sim::parseCommandRequest(body.dump(), lines, files));
    EXPECT_EQ(lines, "store-file cal.ics");
    EXPECT_EQ(files["cal.ics"], bytes);
    // Refused: a code of unpadded length, a character outside the base64 alphabet, a number
    // instead of text, and files sent as an array instead of an object.
    for (const char* sent : { R"({"cal.ics":"abc"})", R"({"cal.ics":"ab$="})", R"({"cal.ics":3})", R"(["x"])" }) {
        auto refusal = sim::parseCommandRequest(R"({"lines":"x","files":)" + std::string(sent) + "}", lines, files);
        ASSERT_TRUE(refusal) << sent;
        EXPECT_EQ(refusal->status, 400) << sent;
    }
}
