/*
 * Splits a setting word at its first '=' and reads the two switch spellings, on/off and
 * true/false, through one shared matcher that answers nullopt for any other word.
 */
#include "sim/scenario/Words.h"

namespace sim {

std::optional<KeyValue> splitKeyValue(std::string_view word)
{
    // a=b=c gives key a and value b=c.
    auto equals = word.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyValue { std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)) };
}

namespace {

std::optional<bool> parseSwitch(std::string_view word, std::string_view yes, std::string_view no)
{
    if (word == yes)
        return true;
    if (word == no)
        return false;
    return std::nullopt;
}

}

std::optional<bool> parseOnOff(std::string_view word)
{
    return parseSwitch(word, "on", "off");
}

std::optional<bool> parseTrueFalse(std::string_view word)
{
    return parseSwitch(word, "true", "false");
}

}
