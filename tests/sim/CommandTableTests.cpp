/*
 * Checks the scenario command table against the reference document at SCENARIOS_DOCUMENT: no
 * duplicate words, every entry runnable and named there by its usage. It also checks the argument
 * counts and names derived for a few commands.
 */
#include "sim/scenario/CommandTable.h"
#include "sim/scenario/Script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Reads the whole document; a missing file gives an empty string, which the test rejects first.
std::string document()
{
    std::ifstream stream(SCENARIOS_DOCUMENT);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

}

// The reference names every command exactly as its usage reads, and nothing
// of the table is ambiguous: no two entries with the same words, every entry
// able to run.
TEST(ScenarioCommandTable, EveryCommandIsDocumentedAsItsUsageReads)
{
    const std::string text = document();
    ASSERT_FALSE(text.empty()) << SCENARIOS_DOCUMENT;
    std::set<std::string> seen;
    ASSERT_FALSE(sim::commandTable().empty());
    for (const auto& definition : sim::commandTable()) {
        // insert reports false for words already seen, which marks a duplicate entry.
        EXPECT_TRUE(seen.insert(definition.entry.words).second) << "two entries for '" << definition.entry.words << "'";
        EXPECT_NE(definition.entry.execute, nullptr) << definition.usage;
        EXPECT_NE(text.find("`" + definition.usage + "`"), std::string::npos)
            << "docs/SCENARIOS.md does not name `" << definition.usage << "`";
    }
}

TEST(ScenarioCommandTable, ArgumentsTextGivesTheCountsAndNames)
{
    // Matches on exact words and a usage that starts with them. When nothing matches, it records a
    // failure and returns a static empty definition, so the caller's reference stays valid.
    auto find = [](const char* words) -> const sim::CommandDefinition& {
        for (const auto& definition : sim::commandTable()) {
            if (definition.usage.rfind(words, 0) == 0 && definition.entry.words == std::string(words))
                return definition;
        }
        static sim::CommandDefinition none;
        ADD_FAILURE() << "no command '" << words << "'";
        return none;
    };
    const auto& tap = find("tap");
    EXPECT_EQ(tap.minimum, 2u);
    EXPECT_EQ(tap.maximum, 2u);
    EXPECT_EQ(tap.argumentNames, (std::vector<std::string> { "x", "y" }));
    const auto& longPress = find("longpress pill");
    EXPECT_EQ(longPress.minimum, 0u);
    EXPECT_EQ(longPress.maximum, 1u);
    const auto& device = find("device");
    EXPECT_EQ(device.minimum, 0u);
    // SIZE_MAX marks a command with no upper limit on its arguments.
    EXPECT_EQ(device.maximum, SIZE_MAX);
    const auto& expect = find("expect");
    EXPECT_EQ(expect.minimum, 3u);
    EXPECT_EQ(expect.maximum, SIZE_MAX);
    EXPECT_TRUE(expect.restOfLine);
    EXPECT_EQ(expect.argumentNames, (std::vector<std::string> { "path", "op", "value" }));
}
