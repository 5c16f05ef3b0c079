/*
 * Maps a domain identifier to its property-list path, and reads or rewrites that dictionary
 * through the platform property-list helpers. Every read and write goes through preferencesPath,
 * so a rejected identifier gives an empty dictionary or a false write without touching any file.
 * The typed readers accept only numbers and strings before converting.
 */
#include "PRXPreferencesStore.h"

#include "platform/foundation/PropertyList.h"

#include <cctype>

namespace prx {

namespace {

constexpr const char* preferencesFolder = "/var/jb/vmo/Library/Preferences/";

// The kinds that boolValue, intValue and floatValue read.
bool isConvertible(const Value& value)
{
    return value.isNumber() || value.isString();
}

}

std::optional<std::string> preferencesPath(const std::string& identifier)
{
    // Rejects empty, ".", "..", any slash and any embedded NUL; "../x" fails on its '/', while
    // "a.b" passes and becomes "a.b.plist" in the folder.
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
    // The file is read again just before the change, so keys written since the row last loaded are
    // kept.
    Dictionary preferences = platform::readDictionary(*path);
    // A null value removes the key; erasing an absent key still writes the dictionary back.
    if (value.isNull())
        preferences.erase(key);
    else
        preferences[key] = value;
    return platform::writeDictionary(*path, preferences);
}

std::optional<bool> booleanFrom(const Value& value)
{
    return isConvertible(value) ? std::optional<bool>(value.boolValue()) : std::nullopt;
}

std::optional<int> integerFrom(const Value& value)
{
    return isConvertible(value) ? std::optional<int>(value.intValue()) : std::nullopt;
}

std::optional<float> realFrom(const Value& value)
{
    return isConvertible(value) ? std::optional<float>(value.floatValue()) : std::nullopt;
}

std::optional<std::string> stringFrom(const Value& value)
{
    // Accepts the same kinds as isConvertible, but keeps strings as stored and turns numbers into
    // text.
    if (value.isString() || value.isNumber())
        return value.stringValue();
    return std::nullopt;
}

std::optional<std::string> normalizedHexColor(const std::string& text)
{
    // "#a1b2c3" becomes "#A1B2C3"; "#a1b2c" fails on its length, and "#a1b2cg" fails at 'g'. The
    // unsigned char casts keep isxdigit and toupper within their defined range.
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
