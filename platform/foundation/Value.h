#pragma once

// Property-list values.
//
// A Value is one of: null, boolean, integer (signed 64-bit), real, string,
// data, date (seconds since 1970), array, dictionary, or a reference to a
// runtime object (for notification user info and timer user info).
//
// The conversions boolValue(), intValue(), floatValue() and friends follow
// the platform's rules for numbers and strings, so that a settings reader gets
// the same answer whatever kind of value the file holds: a string "1" reads as
// true, as 1 and as 1.0; "YES" and "true" read as true; leading white space and
// a sign are accepted; integer overflow saturates; null reads as false/0/0.0.
// String parsing never depends on the process locale.
//
// Values are plain data: copying one copies the tree (object references are
// shared). They are not synchronised; share them between threads only as
// copies.

#include "platform/runtime/Object.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    using Data = std::vector<uint8_t>;
    // A date, tagged so that it cannot be mistaken for a real.
    struct Date {
        double secondsSince1970 { 0 };
        bool operator==(const Date&) const = default;
    };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool value)
        : m_storage(value)
    {
    }
    Value(int value)
        : m_storage(int64_t(value))
    {
    }
    Value(long value)
        : m_storage(int64_t(value))
    {
    }
    Value(long long value)
        : m_storage(int64_t(value))
    {
    }
    Value(unsigned value)
        : m_storage(int64_t(value))
    {
    }
    // Values above INT64_MAX wrap, as the property-list reader reads them.
    Value(unsigned long value)
        : m_storage(int64_t(value))
    {
    }
    Value(unsigned long long value)
        : m_storage(int64_t(value))
    {
    }
    Value(float value)
        : m_storage(double(value))
    {
    }
    Value(double value)
        : m_storage(value)
    {
    }
    // A null C string gives a null value.
    Value(const char* value);
    Value(std::string value)
        : m_storage(std::move(value))
    {
    }
    Value(std::string_view value)
        : m_storage(std::string(value))
    {
    }
    Value(Data value)
        : m_storage(std::move(value))
    {
    }
    Value(Date value)
        : m_storage(value)
    {
    }
    Value(Array value)
        : m_storage(std::move(value))
    {
    }
    Value(Dictionary value)
        : m_storage(std::move(value))
    {
    }
    // A null object gives a null value.
    Value(rt::Object* object);
    template<typename T>
    Value(const rt::Ref<T>& object)
        : Value(static_cast<rt::Object*>(object.get()))
    {
    }

    static Value date(double secondsSince1970) { return Value(Date { secondsSince1970 }); }
    static Value data(Data bytes) { return Value(std::move(bytes)); }

    Type type() const { return Type(m_storage.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Accessors of the stored kind. Asked of another kind they answer the
    // empty value of theirs (false, 0, "", an empty container, null), never
    // a conversion: use the conversions below for that.
    bool asBool() const;
    int64_t asInteger() const;
    double asReal() const;
    const std::string& asString() const;
    const Data& asData() const;
    double asDate() const;
    const Array& asArray() const;
    const Dictionary& asDictionary() const;
    const rt::Ref<rt::Object>& object() const;
    // The stored container for changes in place, or null for other kinds.
    Array* mutableArray() { return std::get_if<Array>(&m_storage); }
    Dictionary* mutableDictionary() { return std::get_if<Dictionary>(&m_storage); }

    // For a dictionary, the value under a key; null when absent or when this
    // is not a dictionary.
    const Value& objectForKey(const std::string& key) const;

    // The platform's conversions (see the overview above). Numbers, strings
    // and boxed numbers and strings convert; every other kind reads as
    // false/0/0.0/nullopt.
    bool boolValue() const;
    int intValue() const;
    long long longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    // Strings as stored; numbers as their decimal text (booleans "1"/"0");
    // nullopt for null and for kinds without a text form.
    std::optional<std::string> stringValue() const;

    // Same kind and equal content; objects compare by identity.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Data, Date, Array, Dictionary, rt::Ref<rt::Object>> m_storage;
};

// A readable form for logs and test failures, close to the platform's
// description of property lists.
std::ostream& operator<<(std::ostream&, const Value&);

namespace platform {

// The value under a key of a dictionary, or null.
const Value& valueForKey(const Dictionary&, const std::string& key);

// The platform's string conversions on their own, for text that is not in a Value.
bool stringBoolValue(std::string_view);
int stringIntValue(std::string_view);
long long stringLongLongValue(std::string_view);
float stringFloatValue(std::string_view);
double stringDoubleValue(std::string_view);
// The decimal text of a real: the shortest form that reads back the same
// ("1", "18.667", "0.5"), independent of the locale.
std::string realText(double);

}
