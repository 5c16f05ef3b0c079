#include "PRXPreferencesStore.h"

#include "platform/foundation/PropertyList.h"

#include <cctype>

namespace prx {

namespace {

constexpr const char* preferencesFolder = "/var/jb/vmo/Library/Preferences/";

// A decimal number as the platform's conversions read one: blanks, a sign,
// digits with at most one point, and an optional exponent; at least one digit.
bool isNumericText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            i = exponent;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
        }
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i == text.size();
}

bool isBooleanWord(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text == "yes" || text == "no" || text == "true" || text == "false";
}

}

std::optional<std::string> preferencesPath(const std::string& identifier)
{
    if (identifier.empty() || identifier == "." || identifier == ".." || identifier.find('/') != std::string::npos
        || identifier.find('\0') != std::string::npos)
        return std::nullopt;
    return preferencesFolder + identifier + ".plist";
}

Dictionary readPreferences(const std::string& identifier)
{
    auto path = preferencesPath(identifier);
    if (!path)
        return {};
    return platform::readDictionary(*path);
}

bool writePreference(const std::string& identifier, const std::string& key, const Value& value)
{
    auto path = preferencesPath(identifier);
    if (!path)
        return false;
    Dictionary preferences = platform::readDictionary(*path);
    if (value.isNull())
        preferences.erase(key);
    else
        preferences[key] = value;
    return platform::writeDictionary(*path, preferences);
}

std::optional<bool> booleanFrom(const Value& value)
{
    if (value.isNumber())
        return value.boolValue();
    if (value.isString() && (isNumericText(value.asString()) || isBooleanWord(value.asString())))
        return value.boolValue();
    return std::nullopt;
}

std::optional<double> numberFrom(const Value& value)
{
    if (value.isNumber())
        return value.doubleValue();
    if (value.isString() && isNumericText(value.asString()))
        return value.doubleValue();
    return std::nullopt;
}

std::optional<std::string> stringFrom(const Value& value)
{
    if (value.isString() || value.isNumber())
        return value.stringValue();
    return std::nullopt;
}

std::optional<std::string> normalizedHexColor(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::string result = "#";
    for (size_t i = 1; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        result += char(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return result;
}

}
