/*
 * These tests run sim::evaluate on expectations against one fixed JSON device state. A path walks
 * the state by dotted keys, numeric or bracketed indexes, quoted keys that contain dots, and a
 * computed length. The operators compare the value reached with the expected one, and a path that
 * reaches nothing is treated as null. Each result reports held, whether the expectation was met,
 * found, whether the path led to a value, and the actual value.
 */
#include "sim/scenario/Expectation.h"

#include <gtest/gtest.h>

using nlohmann::json;
using sim::ExpectOperator;

namespace {

// This state is parsed once and shared read-only by every case; its values were chosen to exercise
// nesting, null, an empty array, non-ASCII text and an object with its own length key.
const json state = json::parse(R"({
    "os": "14.0",
    "screen": { "width": 390, "height": 844, "scale": 3 },
    "modules": ["com.hollowmere.Tavrin.TimePill", "com.hollowmere.Tavrin.DatePill"],
    "config": { "activePill": "com.hollowmere.Tavrin.DatePill", "a.b": 1 },
    "container": {
        "view": { "frame": [0, 0, 390, 844], "rotation": 1.5707963 },
        "candidates": [{ "identifier": "x", "frame": [18.667, 42, 61.667, 21.333] }]
    },
    "pill": null,
    "sounds": [],
    "city": "Z\u00fcrich",
    "counts": { "length": 7 }
})");

// Only the held flag is returned, so these cases cannot tell a missing value from a null one.
bool holds(const std::string& path, ExpectOperator op, const json& value)
{
    sim::Expectation expectation;
    expectation.path = path;
    expectation.op = op;
    expectation.value = value;
    return sim::evaluate(expectation, state).held;
}

}

TEST(ScenarioExpectation, OperatorsCompareAsDocumented)
{
    struct Case {
        const char* path;
        ExpectOperator op;
        json value;
        bool held;
    };
    // Numbers compare by value across integer and float, and objects compare regardless of key
    // order. A missing index or a key below null equals null. Approximately holds for a difference
    // of 0.0003 but not for 0.0011 or 0.01, requires arrays of the same length, and never holds
    // for a string. Contains on an array needs a whole equal element, on a string a substring; a
    // non-string on a string, an empty array and null never contain anything, so NotContains on
    // null holds.
    const Case cases[] = {
        { "os", ExpectOperator::Equal, "14.0", true },
        { "screen.width", ExpectOperator::Equal, 390.0, true },
        { "screen", ExpectOperator::Equal, json::parse(R"({"scale":3.0,"height":844,"width":390})"), true },
        { "screen.width", ExpectOperator::NotEqual, 391, true },
        { "modules.1", ExpectOperator::Equal, "com.hollowmere.Tavrin.DatePill", true },
        { "modules[0]", ExpectOperator::Equal, "com.hollowmere.Tavrin.TimePill", true },
        { "modules.2", ExpectOperator::Equal, nullptr, true },
        { "pill", ExpectOperator::Equal, nullptr, true },
        { "pill.identifier", ExpectOperator::Equal, nullptr, true },
        { "pill.identifier", ExpectOperator::NotEqual, "x", true },
        { "config.\"a.b\"", ExpectOperator::Equal, 1, true },
        { "container.view.rotation", ExpectOperator::Approximately, 1.5708, true },
        { "container.view.rotation", ExpectOperator::Approximately, 1.5697, false },
        { "container.candidates.0.frame", ExpectOperator::Approximately, json::parse("[18.6669998, 42, 61.667, 21.3333]"), true },
        { "container.candidates.0.frame", ExpectOperator::Approximately, json::parse("[18.667, 42, 61.667]"), false },
        { "container.candidates.0.frame", ExpectOperator::Approximately, json::parse("[18.667, 42.01, 61.667, 21.333]"), false },
        { "os", ExpectOperator::Approximately, 14.0, false },
        { "modules", ExpectOperator::Contains, "com.hollowmere.Tavrin.TimePill", true },
        { "modules", ExpectOperator::Contains, "com.hollowmere.Tavrin.Time", false },
        { "config.activePill", ExpectOperator::Contains, "DatePill", true },
        { "config.activePill", ExpectOperator::Contains, 1, false },
        { "sounds", ExpectOperator::Contains, 1519, false },
        { "pill", ExpectOperator::Contains, "x", false },
        { "container.candidates", ExpectOperator::Contains, json::parse(R"({"frame":[18.667,42,61.667,21.333],"identifier":"x"})"), true },
        { "modules", ExpectOperator::NotContains, "com.hollowmere.Tavrin.TimePill", false },
        { "modules", ExpectOperator::NotContains, "com.hollowmere.Tavrin.Time", true },
        { "config.activePill", ExpectOperator::NotContains, "DatePill", false },
        { "pill", ExpectOperator::NotContains, "x", true },
        // length: elements of an array, characters (not bytes) of a string;
        // an object's own key of that name wins, other objects have none.
        { "modules.length", ExpectOperator::Equal, 2, true },
        { "sounds.length", ExpectOperator::Equal, 0, true },
        { "city.length", ExpectOperator::Equal, 6, true },
        { "container.candidates[0].identifier.length", ExpectOperator::Equal, 1, true },
        { "counts.length", ExpectOperator::Equal, 7, true },
        { "config.length", ExpectOperator::Equal, nullptr, true },
        { "pill.length", ExpectOperator::Equal, nullptr, true },
        { "modules.length.0", ExpectOperator::Equal, nullptr, true },
    };
    // The dumped value is printed with the path, so a failing case can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(holds(c.path, c.op, c.value), c.held) << c.path << " " << c.value.dump();
}

// A missing path compared with the default operator against null holds but reports found false; a
// present path reports found and its actual value.
TEST(ScenarioExpectation, ReportsWhetherThePathLedAnywhere)
{
    sim::Expectation expectation;
    expectation.path = "container.nothing";
    expectation.value = nullptr;
    auto result = sim::evaluate(expectation, state);
    EXPECT_TRUE(result.held);
    EXPECT_FALSE(result.found);
    expectation.path = "screen.scale";
    result = sim::evaluate(expectation, state);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.actual, 3);
}
