/*
 * Tests the scenario "weather" line. Each line is tokenized, then parsed into a WeatherEdit, and
 * the edit is applied to a WeatherSourceModel, where it changes only the keys the line names. The
 * first test applies two edits in turn to one model to check setting and removing. The second
 * feeds lines that must each fail with a non-empty error.
 */
#include "sim/scenario/Token.h"
#include "sim/scenario/WeatherEdit.h"

#include <gtest/gtest.h>

namespace {

using namespace sim;

// Both stages write into the same error string. parseWeatherEdit runs only when tokenizing
// succeeded, so error holds the first stage's message on failure.
bool parse(const std::string& line, WeatherEdit& edit, std::string& error)
{
    std::vector<Token> words;
    if (!tokenize(line, words, error))
        return false;
    return parseWeatherEdit(words, edit, error);
}

TEST(WeatherEdit, NamedKeysChangeTheirValuesAndTheRestStay)
{
    WeatherSourceModel model;
    WeatherEdit edit;
    std::string error;
    ASSERT_TRUE(parse(R"(weather code=11 forecast-city="São Paulo" temperature=-2.5 unit=F hourly="09:1.5,23:-4" alert="Wind advisory")", edit, error)) << error;
    edit.applyTo(model);
    // city is not named in the line, so it keeps the model's default.
    EXPECT_EQ(model.city, "Cupertino");
    EXPECT_EQ(model.code, 11);
    EXPECT_EQ(model.forecastCity, "São Paulo");
    EXPECT_EQ(std::get<double>(model.temperature), -2.5);
    EXPECT_EQ(model.unit, 'F');
    EXPECT_EQ(model.hourly, (std::vector<std::pair<int, double>> { { 9, 1.5 }, { 23, -4 } }));
    EXPECT_EQ(model.alert, "Wind advisory");

    // none removes a city or the alert; a quoted "none" is a name. The code stays with its city.
    WeatherEdit remove;
    // This edit is applied to the model the first edit already changed, so the checks below see
    // what survives both.
    ASSERT_TRUE(parse(R"(weather city=none alert=none forecast-city="none" temperature="warm" hourly="")", remove, error)) << error;
    remove.applyTo(model);
    EXPECT_EQ(model.city, std::nullopt);
    EXPECT_EQ(model.code, 11);
    EXPECT_EQ(model.alert, std::nullopt);
    EXPECT_EQ(model.forecastCity, "none");
    EXPECT_EQ(std::get<std::string>(model.temperature), "warm");
    EXPECT_TRUE(model.hourly.empty());
}

TEST(WeatherEdit, MalformedWordsAreRefused)
{
    // Each line breaks one rule the first test relies on: a bare word where a quoted string is
    // wanted, a quoted code, hour 24, a trailing comma, an unquoted hourly list, unit K, an
    // unknown key, or a key missing its value or its name.
    for (const char* line : {
             "weather code=sunny", "weather code=\"3\"", "weather city=Paris", "weather temperature=warm",
             "weather unit=K", "weather hourly=\"24:3\"", "weather hourly=\"10:3,\"", "weather hourly=10:3",
             "weather alert=soon", "weather colour=blue", "weather code", "weather =3" }) {
        WeatherEdit edit;
        std::string error;
        EXPECT_FALSE(parse(line, edit, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}
