// The settings file as a person or the settings pane leaves it: any bytes
// read as a property list, then every key looked up with the readers' rules.

#include "FuzzSupport.h"

#include "framework/TavrinSettings.h"
#include "platform/foundation/PropertyList.h"

#include <cmath>
#include <sstream>

namespace {

std::string describe(const Value& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

void readAsSettings(const Dictionary& settings)
{
    for (const auto& definition : tavrin::settingsTable) {
        Value value = tavrin::settingFrom(settings, definition.key);
        auto stored = settings.find(std::string(definition.key));
        bool convertible = stored != settings.end() && (stored->second.isNumber() || stored->second.isString());
        FUZZ_CHECK(fuzz::sameAfterWriting(value, convertible ? stored->second : tavrin::defaultSetting(definition.key)), std::string(definition.key));
        (void)value.boolValue();
        (void)value.intValue();
        (void)value.floatValue();
        (void)value.stringValue();
    }
    // Keys the table does not know convert by the same rules.
    for (const auto& [key, stored] : settings) {
        Value value = tavrin::settingFrom(settings, key);
        (void)value.boolValue();
        (void)value.intValue();
        (void)value.longLongValue();
        (void)value.doubleValue();
        (void)value.stringValue();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parsed = platform::parsePropertyList(reinterpret_cast<const char*>(data), size);
    if (!parsed)
        return 0;

    // Whatever was read can be written, and reads back the same.
    if (auto xml = platform::serializePropertyList(*parsed)) {
        auto again = platform::parsePropertyList(xml->data(), xml->size());
        FUZZ_CHECK(again.has_value(), *xml);
        FUZZ_CHECK(fuzz::sameAfterWriting(*parsed, *again), describe(*parsed) + "\nread back as\n" + describe(*again));
    }

    const Dictionary* settings = parsed->isDictionary() ? &parsed->asDictionary() : nullptr;
    readAsSettings(settings ? *settings : Dictionary());

    // The same bytes as the device's settings file.
    fuzz::writeDeviceFile(tavrin::settingsPath, std::string_view(reinterpret_cast<const char*>(data), size));
    Dictionary fromFile = tavrin::readSettingsDictionary();
    FUZZ_CHECK(fuzz::sameAfterWriting(Value(fromFile), settings ? Value(*settings) : Value(Dictionary())), describe(Value(fromFile)));
    (void)tavrin::readBool(tavrin::key::enable);
    (void)tavrin::readInt(tavrin::key::pillPosition);
    (void)tavrin::readFloat(tavrin::key::pillScale);
    (void)tavrin::readString(tavrin::key::textColor);
    return 0;
}
