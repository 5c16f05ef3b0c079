/*
 * Settings reads go through one cached parse of the settings file, and any key that is missing or
 * holds an unconvertible kind falls back to its row in the defaults table. The active pill lives
 * in a separate config file that is read whole on every call and rewritten with all its other keys
 * kept. Both writers skip the disk when the stored identifier already matches.
 */
#include "TavrinSettings.h"

#include "platform/foundation/CachedDictionaryFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WriteBehind.h"

namespace tavrin {

namespace {

// Turns a table default into a platform value; integers are widened to long long, and a key
// without a default becomes a null value.
Value valueOf(const SettingDefault& value)
{
    switch (value.kind) {
    case SettingDefault::Kind::Absent:
        return Value();
    case SettingDefault::Kind::Boolean:
        return Value(value.boolean);
    case SettingDefault::Kind::Integer:
        return Value(static_cast<long long>(value.integer));
    case SettingDefault::Kind::Real:
        return Value(value.real);
    case SettingDefault::Kind::String:
        return Value(value.string);
    }
    return Value();
}

// Kinds that boolValue, intValue, floatValue and a string read can convert.
bool isConvertible(const Value& value)
{
    // An array, dictionary, data or date stored under a key fails here, so the caller uses the
    // default instead.
    return value.isNumber() || value.isString();
}

}

namespace {

// Read at every event; parsed again only when the file changed.
platform::CachedDictionaryFile& settingsFile()
{
    // Created on first use and never deleted, so it stays valid through exit for readers on any
    // thread.
    static auto* const s_file = new platform::CachedDictionaryFile(std::string(settingsPath));
    return *s_file;
}

}

Dictionary readSettingsDictionary()
{
    // Copied out of the cache, so the caller keeps a stable snapshot even if the file changes
    // later.
    return *settingsFile().read();
}

Value defaultSetting(std::string_view key)
{
    const SettingDefinition* definition = settingDefinition(key);
    // A key the table does not know gives a null value.
    return definition ? valueOf(definition->defaultValue) : Value();
}

Value settingFrom(const Dictionary& settings, std::string_view key)
{
    auto it = settings.find(std::string(key));
    // For example, an array stored under "xInset" reads as 18.667, exactly as if the key were
    // absent.
    if (it != settings.end() && isConvertible(it->second))
        return it->second;
    return defaultSetting(key);
}

Value readSetting(std::string_view key)
{
    return settingFrom(*settingsFile().read(), key);
}

bool readBool(std::string_view key)
{
    return readSetting(key).boolValue();
}

int readInt(std::string_view key)
{
    return readSetting(key).intValue();
}

float readFloat(std::string_view key)
{
    return readSetting(key).floatValue();
}

std::optional<std::string> readString(std::string_view key)
{
    return readSetting(key).stringValue();
}

std::string readActivePill()
{
    // The config file is not cached; each call parses it again.
    Dictionary config = platform::readDictionary(configPath);
    auto it = config.find(std::string(activePillKey));
    // A number stored under the key also gives the time pill.
    if (it == config.end() || !it->second.isString())
        return std::string(defaultActivePill);
    return it->second.asString();
}

bool writeActivePill(const std::string& identifier)
{
    Dictionary config = platform::readDictionary(configPath);
    // Choosing the pill that is already stored writes nothing: the write
    // waits for the disk, and it comes with a tap.
    auto stored = config.find(std::string(activePillKey));
    if (stored != config.end() && stored->second == Value(identifier))
        return true;
    // Only this key is replaced; every other entry read from the file is written back.
    config[std::string(activePillKey)] = Value(identifier);
    return platform::writeDictionary(configPath, config);
}

void writeActivePillBehind(const std::string& identifier, std::function<void(bool)> completion)
{
    Dictionary config = platform::readDictionary(configPath);
    auto stored = config.find(std::string(activePillKey));
    // When nothing changes, completion runs at once on the caller's thread rather than later on
    // the main queue.
    if (stored != config.end() && stored->second == Value(identifier)) {
        if (completion)
            completion(true);
        return;
    }
    config[std::string(activePillKey)] = Value(identifier);
    platform::writeDictionaryBehind(configPath, std::move(config), std::move(completion));
}

}
