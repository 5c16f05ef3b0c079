#include "sim/live/RecordingSetup.h"

#include "sim/scenario/Numbers.h"
#include "sim/scenario/Token.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace sim {

std::optional<std::string> scenarioValue(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    if (value.is_number_float()) {
        // The language has no word for an infinity or NaN.
        if (!std::isfinite(value.get<double>()))
            return std::nullopt;
        std::string text = formatNumber(value.get<double>());
        if (text.find_first_of(".eE") == std::string::npos)
            text += ".0";
        return text;
    }
    // A scenario is UTF-8 text; other bytes cannot be written in it.
    if (value.is_string() && isValidUTF8(value.get_ref<const std::string&>()))
        return value.dump();
    return std::nullopt;
}

std::string scenarioWord(const std::string& text)
{
    bool plain = !text.empty() && isValidUTF8(text) && std::none_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F || c == '"' || c == '\\' || c == '#';
    });
    if (plain)
        return text;
    // Quoted, with line ends and other control characters escaped, so that
    // the word stays one word of one line.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> keyLines(const char* command, const json& values)
{
    std::vector<std::string> lines;
    for (const auto& [key, value] : values.items()) {
        auto text = scenarioValue(value);
        // `setting` and `config` take no empty key, and no key that is not text.
        if (text && !key.empty() && isValidUTF8(key))
            lines.push_back(std::string(command) + " " + scenarioWord(key) + " " + *text);
        else
            lines.push_back(std::string("# ") + command + " " + scenarioWord(key) + " holds a value that a scenario cannot write");
    }
    return lines;
}

}
