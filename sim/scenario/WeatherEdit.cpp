/*
 * Reads the key=value words of a weather command into a WeatherEdit and applies that edit to a
 * WeatherSourceModel. Each word is split twice: its raw form gives the key and whether the value
 * was quoted, and its decoded form gives the value. Each key then checks quotedness and form
 * before filling one optional field. applyTo copies only the fields the edit set, so keys that
 * were not named keep their model values.
 */
#include "sim/scenario/WeatherEdit.h"

#include "sim/scenario/Numbers.h"
#include "sim/scenario/Words.h"

#include <sstream>

namespace sim {

namespace {

// The value of a key=value word as written: quoted values decoded, with a
// flag telling whether it was quoted, so that city=none and city="none" differ.
struct WordValue {
    std::string key;
    std::string text;
    bool quoted { false };
};

// Fails on a word with no '=' or with an empty key. For city="Oslo" the raw value keeps its
// quotes, so quoted is true, while the decoded text gives Oslo.
bool splitWord(const Token& word, WordValue& value)
{
    auto raw = splitKeyValue(word.raw);
    auto decoded = splitKeyValue(word.text);
    if (!raw || raw->key.empty() || !decoded)
        return false;
    value.key = raw->key;
    value.text = decoded->value;
    value.quoted = raw->value.starts_with('"');
    return true;
}

std::optional<std::string> nameOrNone(const WordValue& value)
{
    // Only a bare none clears the name; city="none" names a city called none.
    if (!value.quoted && value.text == "none")
        return std::nullopt;
    return value.text;
}

}

bool parseHourly(const std::string& text, std::vector<std::pair<int, double>>& entries)
{
    entries.clear();
    if (text.empty())
        return true;
    std::stringstream stream(text);
    std::string item;
    // "10:20,11:21.5" gives (10, 20) and (11, 21.5). An empty item, as in "10:20,,11:21", has no
    // colon and fails.
    while (std::getline(stream, item, ',')) {
        auto colon = item.find(':');
        long long hour = 0;
        double temperature = 0;
        if (colon == std::string::npos || !parseInteger(item.substr(0, colon), hour) || hour < 0 || hour > 23
            || !parseDecimal(item.substr(colon + 1), temperature))
            return false;
        entries.emplace_back(static_cast<int>(hour), temperature);
    }
    // getline yields no empty last item, so a trailing comma is caught here instead.
    return !text.ends_with(',');
}

bool parseWeatherEdit(const std::vector<Token>& words, WeatherEdit& edit, std::string& error)
{
    // Word 0 is the command itself. A key given twice keeps its last value, and on failure edit
    // may already hold the fields of earlier words.
    for (std::size_t i = 1; i < words.size(); ++i) {
        WordValue value;
        if (!splitWord(words[i], value)) {
            error = "weather settings are key=value, not '" + words[i].raw + "'";
            return false;
        }
        const std::string& key = value.key;
        // The message quotes the value as written, taken from the raw word after key=.
        auto bad = [&](const char* expected) {
            error = "weather " + key + " must be " + expected + ", not '" + words[i].raw.substr(key.size() + 1) + "'";
            return false;
        };
        long long integer = 0;
        double number = 0;
        if (key == "code" || key == "forecast-code") {
            if (value.quoted || !parseInteger(value.text, integer))
                return bad("an integer");
            (key == "code" ? edit.code : edit.forecastCode) = integer;
        } else if (key == "city" || key == "forecast-city") {
            // Accepts a quoted name or a bare none. The outer optional records that the key was
            // given, and the inner one holds the name or its absence.
            if (!value.quoted && value.text != "none")
                return bad("a double-quoted name or none");
            (key == "city" ? edit.city : edit.forecastCity) = nameOrNone(value);
        } else if (key == "temperature") {
            // A quoted value is kept as text even when it reads as a number, so temperature="20"
            // stays a string.
            if (value.quoted)
                edit.temperature = value.text;
            else if (parseDecimal(value.text, number))
                edit.temperature = number;
            else
                return bad("a number of degrees Celsius (or a double-quoted text)");
        } else if (key == "unit") {
            if (value.quoted || (value.text != "C" && value.text != "F"))
                return bad("C or F");
            edit.unit = value.text[0];
        } else if (key == "hourly") {
            std::vector<std::pair<int, double>> entries;
            // The list must be quoted; hourly="" gives an empty list, which clears the model's
            // hourly entries.
            if (!value.quoted || !parseHourly(value.text, entries))
                return bad("a double-quoted list of HH:T");
            edit.hourly = std::move(entries);
        } else if (key == "alert") {
            if (!value.quoted && value.text != "none")
                return bad("a double-quoted text or none");
            edit.alert = nameOrNone(value);
        } else {
            error = "unknown weather key '" + key + "'";
            return false;
        }
    }
    return true;
}

void WeatherEdit::applyTo(WeatherSourceModel& model) const
{
    // For the city keys, an outer value with an empty inner one clears the name, while the code is
    // a separate field and is left as it was.
    if (city)
        model.city = *city;
    if (code)
        model.code = *code;
    if (forecastCity)
        model.forecastCity = *forecastCity;
    if (forecastCode)
        model.forecastCode = *forecastCode;
    if (temperature)
        model.temperature = *temperature;
    if (unit)
        model.unit = *unit;
    if (hourly)
        model.hourly = *hourly;
    if (alert)
        model.alert = *alert;
}

}
