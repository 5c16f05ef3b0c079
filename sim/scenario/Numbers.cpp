/*
 * Parses and formats the numbers of scenario lines. Both parsers bound the length, check the whole
 * text against a pattern of the accepted form, then convert with std::from_chars, which does not
 * take a leading plus, hence the skip of one '+'. The output is written only on success, so a
 * failed parse leaves the caller's number as it was.
 */
#include "sim/scenario/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <regex>

namespace sim {

// Longer words are never numbers a scenario means, and they would make the
// pattern matcher recurse once a character.
constexpr std::size_t maximumNumberLength = 64;

bool parseDecimal(const std::string& text, double& number)
{
    if (text.empty() || text.size() > maximumNumberLength)
        return false;
    static const std::regex pattern(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    if (!std::regex_match(text, pattern))
        return false;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // An exponent too large for a double, such as "1e400", makes from_chars fail, and any value
    // that is not finite is refused as well.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    number = value;
    return true;
}

bool parseInteger(const std::string& text, long long& number)
{
    if (text.empty() || text.size() > maximumNumberLength)
        return false;
    static const std::regex pattern(R"([+-]?\d+)");
    if (!std::regex_match(text, pattern))
        return false;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    long long value = 0;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Values past the 64-bit range, such as 9223372036854775808, fail here as out of range.
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    number = value;
    return true;
}

std::string formatNumber(double value)
{
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back as the same double, so 0.1
    // prints as "0.1".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "?";
    return std::string(buffer, end);
}

}
