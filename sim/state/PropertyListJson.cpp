/*
 * Converts property-list values to JSON by switching on their type. Scalars map straight across,
 * arrays and dictionaries recurse element by element, and data becomes base64 text. The file
 * reader hands its dictionary to the same converter.
 */
#include "sim/state/PropertyListJson.h"

#include "platform/foundation/PropertyList.h"

namespace sim {

namespace {

// Standard base64 with padding. Three bytes make four characters, and one or two leftover bytes
// make two or three characters padded with = to four. For example, four bytes give eight
// characters ending in ==.
std::string base64(const Value::Data& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += { alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], alphabet[n & 63] };
    }
    if (i + 1 == bytes.size()) {
        uint32_t n = bytes[i] << 16;
        out += { alphabet[n >> 18], alphabet[(n >> 12) & 63], '=', '=' };
    } else if (i + 2 == bytes.size()) {
        uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += { alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '=' };
    }
    return out;
}

}

nlohmann::json toJson(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
    // Null and object values both become JSON null, as does any type not listed below.
    case Value::Type::Object:
        return nullptr;
    case Value::Type::Bool:
        return value.asBool();
    case Value::Type::Integer:
        return value.asInteger();
    case Value::Type::Real:
        return value.asReal();
    case Value::Type::String:
        return value.asString();
    case Value::Type::Data:
        return base64(value.asData());
    case Value::Type::Date:
        return value.asDate();
    case Value::Type::Array: {
        auto array = nlohmann::json::array();
        for (const auto& element : value.asArray())
            array.push_back(toJson(element));
        return array;
    }
    case Value::Type::Dictionary:
        // Dictionaries go through the overload below, so nested ones recurse through both
        // functions.
        return toJson(value.asDictionary());
    }
    return nullptr;
}

nlohmann::json toJson(const Dictionary& dictionary)
{
    auto object = nlohmann::json::object();
    for (const auto& [key, element] : dictionary)
        object[key] = toJson(element);
    return object;
}

nlohmann::json propertyListFileAsJson(const std::string& hostPath)
{
    return toJson(platform::readDictionaryAtHostPath(hostPath));
}

}
