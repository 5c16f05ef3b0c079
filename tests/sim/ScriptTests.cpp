/*
 * Checks the scenario tokenizer and Script::parse: how quoted text and key=value words become
 * tokens, which typed arguments each command carries, and the line and message reported for the
 * first bad line. parsed and failure each report through gtest rather than stopping, so a test
 * goes on to inspect what it got either way. Commands are told apart by their definition's words
 * and read through their JSON arguments.
 */
#include "sim/scenario/Script.h"
#include "sim/scenario/Token.h"

#include <gtest/gtest.h>

using sim::Script;
using sim::ScriptError;

namespace {

// The script is returned even when parsing failed, so the checks that follow fail too instead of
// the test stopping.
Script parsed(const std::string& source)
{
    Script script;
    ScriptError error;
    EXPECT_TRUE(Script::parse(source, script, error)) << "line " << error.line << ": " << error.message;
    return script;
}

// Only the error is returned; callers compare its line and message.
ScriptError failure(const std::string& source)
{
    Script script;
    ScriptError error;
    EXPECT_FALSE(Script::parse(source, script, error)) << source;
    return error;
}

}

TEST(ScenarioTokens, QuotedStringsHoldSpacesAndJsonEscapes)
{
    std::vector<sim::Token> tokens;
    std::string error;
    // Two spaces and a tab both separate tokens; the quoted stretch in locale="en US" joins its
    // word with the quotes dropped, yet that token is not marked quoted.
    ASSERT_TRUE(sim::tokenize("setting  \"a key\"\t\"say \\\"hi\\\"\" locale=\"en US\"", tokens, error));
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[1].text, "a key");
    EXPECT_TRUE(tokens[1].quoted);
    // The backslash-quote pairs are JSON escapes and decode to plain quotes.
    EXPECT_EQ(tokens[2].text, "say \"hi\"");
    EXPECT_EQ(tokens[3].text, "locale=en US");
    EXPECT_FALSE(tokens[3].quoted);
    // An unclosed quote and an escape JSON does not have are both refused.
    EXPECT_FALSE(sim::tokenize("setting k \"open", tokens, error));
    EXPECT_FALSE(sim::tokenize("setting k \"bad \\q escape\"", tokens, error));
}

TEST(ScenarioScript, ParsesEveryCommandAndSkipsCommentsAndBlankLines)
{
    // Comments, blank lines and the indented comment give no command, leaving 24; the device line
    // ends in a carriage return and line feed, and its now value comes back without the carriage
    // return.
    auto script = parsed(
        "# a comment\n"
        "\n"
        "device os=12.5.1 width=1024 height=1366 scale=2 idiom=pad locale=de_DE timezone=Europe/Berlin now=2024-12-31T23:59:59.5\r\n"
        "setting pillScale 1.5\n"
        "setting enable false\n"
        "setting pillPosition -1\n"
        "setting textColor \"#FF8000\"\n"
        "setting dimming absent\n"
        "config activePill \"com.hollowmere.Tavrin.DatePill\"\n"
        "settings-file \"prefs dir/settings.plist\"\n"
        "advance 0.25\n"
        "boot\n"
        "  # indented comment\n"
        "tap 10 20.5\n"
        "tap pill\n"
        "longpress pill\n"
        "swipe left pill\n"
        "swipe up 195 600\n"
        "tap candidate com.hollowmere.Tavrin.DatePill\n"
        "rotate 3\n"
        "lock\nunlock\nhome\nrespring\n"
        "expect container.view.frame ~= [0, 0, 390, 844]\n"
        "dump\n"
        "snapshot out/boot.png\n");
    const auto& commands = script.commands();
    ASSERT_EQ(commands.size(), 24u);
    auto words = [&](std::size_t i) { return std::string(commands[i].definition->entry.words); };
    EXPECT_EQ(words(0), "device");
    // Line numbers count the comment and blank lines too: the device line is the third of the
    // source.
    EXPECT_EQ(commands[0].line, 3);
    // One [key, value] pair per device word, in order, so now, the eighth word, is at index 7.
    EXPECT_EQ(commands[0].arguments["settings"].size(), 8u);
    EXPECT_EQ(commands[0].arguments["settings"][7], nlohmann::json({ "now", "2024-12-31T23:59:59.5" }));
    // A setting's value is typed by its text: 1.5 is a float, false a boolean, -1 an integer, a
    // quoted string stays a string, and absent becomes null.
    EXPECT_TRUE(commands[1].arguments["value"].is_number_float());
    EXPECT_EQ(commands[2].arguments["value"], false);
    EXPECT_EQ(commands[3].arguments["value"], -1);
    EXPECT_TRUE(commands[3].arguments["value"].is_number_integer());
    EXPECT_EQ(commands[4].arguments["value"], "#FF8000");
    EXPECT_TRUE(commands[5].arguments["value"].is_null());
    EXPECT_EQ(words(6), "config");
    EXPECT_EQ(commands[7].arguments["path"], "prefs dir/settings.plist");
    EXPECT_DOUBLE_EQ(commands[8].arguments["seconds"].get<double>(), 0.25);
    EXPECT_EQ(words(10), "tap");
    EXPECT_DOUBLE_EQ(commands[10].arguments["y"].get<double>(), 20.5);
    EXPECT_EQ(commands[10].line, 14);
    EXPECT_EQ(words(11), "tap pill");
    EXPECT_EQ(words(12), "longpress pill");
    // A longpress with no SECONDS gets 0.5.
    EXPECT_DOUBLE_EQ(commands[12].arguments["seconds"].get<double>(), 0.5);
    EXPECT_EQ(words(13), "swipe left pill");
    EXPECT_EQ(words(14), "swipe up");
    EXPECT_EQ(commands[15].arguments["id"], "com.hollowmere.Tavrin.DatePill");
    EXPECT_EQ(commands[16].arguments["n"], 3);
    EXPECT_EQ(words(20), "respring");
    // The value after ~= is read as a JSON array.
    EXPECT_EQ(commands[21].arguments["value"], nlohmann::json({ 0, 0, 390, 844 }));
    EXPECT_EQ(commands[23].arguments["file"], "out/boot.png");
}

TEST(ScenarioScript, ReportsTheFirstBadLineWithItsNumber)
{
    struct Case {
        std::string source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        { "boot\nfly away\n", 2, "unknown command 'fly'" },
        { "boot\ntap\n", 2, "usage: tap X Y" },
        { "boot\ntap 1\n", 2, "usage: tap X Y" },
        { "boot\ntap 1 nan\n", 2, "Y must be a number" },
        { "boot\ntap 0x10 1\n", 2, "X must be a number" },
        { "tap 1 2\n", 1, "needs a running device" },
        { "tap pill\n", 1, "needs a running device" },
        { "respring\n", 1, "needs a running device" },
        { "snapshot a.png\n", 1, "needs a running device" },
        { "boot\nboot\n", 2, "already running" },
        { "boot\ndevice os=13.0\n", 2, "before 'boot'" },
        { "device os=fourteen\n", 1, "os must be a version" },
        { "device width=0\n", 1, "width must be a number above 0" },
        { "device scale=-2\n", 1, "scale must be a number above 0" },
        { "device idiom=watch\n", 1, "idiom must be phone or pad" },
        { "device timezone=Mars/Olympus\n", 1, "unknown time zone" },
        { "device now=2024-02-30T09:00:00\n", 1, "now must be a local date-time" },
        { "device now=yesterday\n", 1, "now must be a local date-time" },
        { "device colour=red\n", 1, "unknown device key 'colour'" },
        { "device os\n", 1, "key=value" },
        { "setting enable yes\n", 1, "value must be true, false" },
        { "setting enable\n", 1, "usage: setting KEY VALUE" },
        { "setting \"\" 1\n", 1, "empty key" },
        { "config activePill \"unterminated\n", 1, "unterminated" },
        { "advance -1\n", 1, "between 0 and" },
        { "advance 99999999\n", 1, "between 0 and" },
        { "boot\nrotate 5\n", 2, "N must be 1" },
        { "boot\nrotate 1.0\n", 2, "N must be 1" },
        { "boot\nlongpress\n", 2, "usage: longpress pill" },
        { "boot\nlongpress pill -1\n", 2, "SECONDS must lie between 0 and" },
        { "boot\nlongpress pill soon\n", 2, "SECONDS must be a number" },
        { "boot\nlongpress pill 1 2\n", 2, "usage: longpress pill [SECONDS]" },
        { "post x\n", 1, "needs a running device" },
        { "boot\npost \"\"\n", 2, "empty notification name" },
        { "boot\ndarwin-post\n", 2, "usage: darwin-post NAME" },
        { "boot\ndarwin-post " + std::string(1025, 'n') + "\n", 2, "longer than 1024 bytes" },
        { "config-file\n", 1, "usage: config-file PATH" },
        { "config-file \"\"\n", 1, "empty path" },
        { "expect pill !has 1\n", 1, "OP must be ==, !=, ~=, contains or !contains" },
        { "boot\nswipe right pill\n", 2, "usage: swipe left pill" },
        { "boot\nswipe up 1\n", 2, "usage: swipe up X Y" },
        { "boot\nlock now\n", 2, "usage: lock" },
        { "expect pill\n", 1, "usage: expect PATH OP VALUE" },
        { "expect pill === null\n", 1, "OP must be" },
        { "expect pill == nothing\n", 1, "JSON literal" },
        { "expect pill.. == null\n", 1, "empty step" },
        { "expect pills[x] == null\n", 1, "bad index" },
        { "expect time ~= \"soon\"\n", 1, "~= compares numbers" },
        { "event Work \"Standup\" end=2024-03-05T10:00:00\n", 1, "an event needs start=DATETIME" },
        { "event Work \"Standup\" start=2024-03-05T25:00:00\n", 1, "start must be a local date-time" },
        { "event Work \"Standup\" start=2024-03-05T10:00:00 tz=Mars/Olympus\n", 1, "unknown time zone" },
        { "calendar Work color=red\n", 1, "color must read #RRGGBB" },
        { "calendar ../Work\n", 1, "cannot hold '/'" },
        { "reminder Home \"Milk\" due=soon\n", 1, "due must be a local date-time" },
        { "reminder Home \"Milk\" completed=yes\n", 1, "completed must be true or false" },
        { "reminder Home \"Milk\" due=2024-03-05 due=2024-03-06\n", 1, "given twice" },
        { "boot\ntap platter-row -1\n", 2, "N must be 0 or more" },
        { "\x01\x02\x03\n", 1, "unknown command" },
        { "boot\npost caf\xE9\n", 2, "not valid UTF-8" },
        { "boot\npost \xED\xA0\x80\n", 2, "not valid UTF-8" },
        { "# caf\xC3\xA9\nweather alert=\"Storm\"\xB7\n", 2, "not valid UTF-8" },
    };
    // Only a piece of the message must appear, so the wording around it may change.
    for (const auto& c : cases) {
        auto error = failure(c.source);
        EXPECT_EQ(error.line, c.line) << c.source;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.source << " -> " << error.message;
    }
}

TEST(ScenarioScript, ExpectTakesTheRestOfTheLineAsItsValue)
{
    // valueText keeps the JSON exactly as written, inner spaces included, but without the trailing
    // spaces, while value holds the parsed object.
    auto script = parsed("expect config == {\"activePill\": \"a b\", \"n\": [1, 2]}   \nexpect pill.texts contains \"9:05\"\n");
    const auto& first = script.commands()[0].arguments;
    EXPECT_EQ(first["value"]["activePill"], "a b");
    EXPECT_EQ(first["valueText"], "{\"activePill\": \"a b\", \"n\": [1, 2]}");
    // The quoted text after contains is read as a JSON string, so value holds it without quotes.
    EXPECT_EQ(script.commands()[1].arguments["value"], "9:05");
}

TEST(ScenarioScript, HostileLinesAreErrorsNotCrashes)
{
    const std::string longNumber(200000, '1');
    const std::string deep = "expect pill == " + std::string(100000, '[') + std::string(100000, ']');
    const std::string deepApprox = "expect pill ~= " + std::string(100000, '[') + "1" + std::string(100000, ']');
    const std::string sources[] = {
        "advance " + longNumber + "\n",
        "device now=" + longNumber + "\n",
        "device locale=" + std::string(100000, 'a') + "\n",
        deep + "\n",
        deepApprox + "\n",
        "setting k \"" + std::string(100000, '\\') + "\n",
        std::string("boot\0tap 1 2\n", 13),
        "expect " + std::string(100000, '.') + " == 1\n",
    };
    // An empty message would leave the user with no reason, so the message is checked as well as
    // the line.
    for (const auto& source : sources) {
        auto error = failure(source);
        EXPECT_EQ(error.line, 1);
        EXPECT_FALSE(error.message.empty());
    }
}
