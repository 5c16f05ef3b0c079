/*
 * Implements the Value accessors, the platform conversions between numbers, strings and boxed
 * runtime objects, and the string parsers behind them. Accessors read their own variant
 * alternative and fall back to shared empty statics. Each conversion switches on type() and, for
 * an object, first unboxes it into a plain Value and converts that. Integer text is parsed by hand
 * with saturation, and real text goes through strtod_l/strtof_l in a "C" locale after a filter
 * that admits only decimal forms.
 */
#include "Value.h"

#include "NSNumber.h"
#include "NSString.h"

#include "platform/runtime/Class.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <ostream>

namespace {

// The accessors return references, so the answer for a mismatched kind must be an object that
// outlives every call; s_null backs valueForKey for missing keys.
const std::string s_emptyString;
const Value::Data s_emptyData;
const Array s_emptyArray;
const Dictionary s_emptyDictionary;
const rt::Ref<rt::Object> s_nullObject;
const Value s_null;

locale_t cLocale()
{
    // Created on first use and shared by every parse; a local static is initialised once even
    // under concurrent calls, and the "C" locale keeps '.' as the decimal point whatever the
    // process locale is.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// NaN reads as 0 and out-of-range values saturate; for long long, double(max) rounds up to 2^63,
// so the >= test catches every value that T(value) could not hold.
template<typename T>
T clampReal(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return T(value);
}

int clampInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

// What a boxed object reads as, for the conversions: a number or a string,
// else null.
Value unboxed(const rt::Ref<rt::Object>& object)
{
    if (auto* number = rt::cast<NSNumber>(object.get()))
        return number->value();
    if (auto* string = rt::cast<NSString>(object.get()))
        return string->string();
    // An NSValue counts only when its type encoding is "B"; its boolean then converts like a Bool
    // value.
    if (auto* value = rt::cast<NSValue>(object.get()); value && value->objCType() == "B")
        return value->getBool();
    return {};
}

}

Value::Value(const char* value)
{
    if (value)
        m_storage = std::string(value);
}

Value::Value(rt::Object* object)
{
    if (object)
        m_storage = rt::Ref<rt::Object>(object);
}

bool Value::asBool() const
{
    // get_if answers null for a mismatched alternative, so asking the wrong kind throws nothing
    // and gives the default.
    auto* value = std::get_if<bool>(&m_storage);
    return value && *value;
}

int64_t Value::asInteger() const
{
    auto* value = std::get_if<int64_t>(&m_storage);
    return value ? *value : 0;
}

double Value::asReal() const
{
    auto* value = std::get_if<double>(&m_storage);
    return value ? *value : 0.0;
}

const std::string& Value::asString() const
{
    auto* value = std::get_if<std::string>(&m_storage);
    return value ? *value : s_emptyString;
}

const Value::Data& Value::asData() const
{
    auto* value = std::get_if<Data>(&m_storage);
    return value ? *value : s_emptyData;
}

double Value::asDate() const
{
    auto* value = std::get_if<Date>(&m_storage);
    return value ? value->secondsSince1970 : 0.0;
}

const Array& Value::asArray() const
{
    auto* value = std::get_if<Array>(&m_storage);
    return value ? *value : s_emptyArray;
}

const Dictionary& Value::asDictionary() const
{
    auto* value = std::get_if<Dictionary>(&m_storage);
    return value ? *value : s_emptyDictionary;
}

const rt::Ref<rt::Object>& Value::object() const
{
    auto* value = std::get_if<rt::Ref<rt::Object>>(&m_storage);
    return value ? *value : s_nullObject;
}

const Value& Value::objectForKey(const std::string& key) const
{
    // A value that is not a dictionary gives the empty dictionary, so the lookup falls through to
    // the shared null.
    return platform::valueForKey(asDictionary(), key);
}

bool Value::boolValue() const
{
    // type() is the variant index, so these cases rely on Type listing its kinds in the same order
    // as the alternatives of m_storage.
    switch (type()) {
    case Type::Bool:
        return asBool();
    case Type::Integer:
        return asInteger() != 0;
    case Type::Real:
        return asReal() != 0.0;
    case Type::String:
        return platform::stringBoolValue(asString());
    case Type::Object:
        // An object that is neither a number, a string nor a boolean NSValue unboxes to null and
        // so reads as false.
        return unboxed(object()).boolValue();
    default:
        return false;
    }
}

int Value::intValue() const
{
    switch (type()) {
    case Type::Bool:
        return asBool() ? 1 : 0;
    case Type::Integer:
        // A large integer is clamped, so 5000000000 reads as INT_MAX rather than wrapping.
        return clampInt(asInteger());
    case Type::Real:
        // Reals truncate toward zero: 2.9 reads as 2, -2.9 as -2, NaN as 0.
        return clampReal<int>(asReal());
    case Type::String:
        return platform::stringIntValue(asString());
    case Type::Object:
        return unboxed(object()).intValue();
    default:
        return 0;
    }
}

long long Value::longLongValue() const
{
    switch (type()) {
    case Type::Bool:
        return asBool() ? 1 : 0;
    case Type::Integer:
        return asInteger();
    case Type::Real:
        return clampReal<long long>(asReal());
    case Type::String:
        return platform::stringLongLongValue(asString());
    case Type::Object:
        return unboxed(object()).longLongValue();
    default:
        return 0;
    }
}

float Value::floatValue() const
{
    switch (type()) {
    // Strings parse straight to float with strtof_l rather than through double, so they are
    // rounded once; other kinds narrow doubleValue.
    case Type::String:
        return platform::stringFloatValue(asString());
    case Type::Object:
        return unboxed(object()).floatValue();
    default:
        return float(doubleValue());
    }
}

double Value::doubleValue() const
{
    switch (type()) {
    case Type::Bool:
        return asBool() ? 1.0 : 0.0;
    case Type::Integer:
        return double(asInteger());
    case Type::Real:
        return asReal();
    case Type::String:
        return platform::stringDoubleValue(asString());
    case Type::Object:
        return unboxed(object()).doubleValue();
    default:
        return 0.0;
    }
}

std::optional<std::string> Value::stringValue() const
{
    switch (type()) {
    case Type::Bool:
        // Booleans give "1"/"0" so that the text reads back as the same boolean through
        // stringBoolValue.
        return std::string(asBool() ? "1" : "0");
    case Type::Integer:
        return std::to_string(asInteger());
    case Type::Real:
        return platform::realText(asReal());
    case Type::String:
        return asString();
    case Type::Object:
        return unboxed(object()).stringValue();
    // Null, data, dates and containers have no text form.
    default:
        return std::nullopt;
    }
}

bool Value::operator==(const Value& other) const
{
    // Variant equality compares the alternative first, so true, 1 and 1.0 are three unequal values
    // even though they convert alike.
    return m_storage == other.m_storage;
}

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return out << "null";
    case Value::Type::Bool:
        return out << (value.asBool() ? "true" : "false");
    case Value::Type::Integer:
        return out << value.asInteger();
    case Value::Type::Real:
        return out << platform::realText(value.asReal());
    case Value::Type::String:
        return out << '"' << value.asString() << '"';
    case Value::Type::Data:
        return out << "<" << value.asData().size() << " bytes>";
    case Value::Type::Date:
        return out << "date(" << platform::realText(value.asDate()) << ")";
    case Value::Type::Array: {
        out << "(";
        const char* separator = "";
        for (const auto& item : value.asArray()) {
            out << separator << item;
            separator = ", ";
        }
        return out << ")";
    }
    case Value::Type::Dictionary: {
        out << "{";
        const char* separator = "";
        // The map iterates in key order, so {"b": "x", "a": 1} prints as {a = 1; b = "x"}.
        for (const auto& [key, item] : value.asDictionary()) {
            out << separator << key << " = " << item;
            separator = "; ";
        }
        return out << "}";
    }
    case Value::Type::Object: {
        rt::Object* object = value.object().get();
        // A null object or one without a class prints as <object>.
        return out << "<" << (object && object->isa() ? object->isa()->name() : std::string("object")) << ">";
    }
    }
    return out;
}

namespace platform {

const Value& valueForKey(const Dictionary& dictionary, const std::string& key)
{
    auto it = dictionary.find(key);
    return it == dictionary.end() ? s_null : it->second;
}

bool stringBoolValue(std::string_view text)
{
    // After white space, one sign and leading zeros, only the next character decides: "  +0012"
    // and "yes" are true, while "-0", "" and "0.5" are false, since '.' is neither Y/T nor a
    // nonzero digit.
    size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long long stringLongLongValue(std::string_view text)
{
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulate towards the negative side, which holds one value more.
    long long value = 0;
    bool overflow = false;
    // Parsing stops at the first non-digit, so "12abc" reads as 12 and "abc" as 0.
    for (; i < text.size() && isDigit(text[i]); ++i) {
        int digit = text[i] - '0';
        // Checked before multiplying so value*10 - digit never passes LLONG_MIN.
        // "9223372036854775808" ends exactly at LLONG_MIN, which has no positive counterpart and
        // so answers LLONG_MAX; one more digit sets overflow.
        if (value < (LLONG_MIN + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? LLONG_MIN : LLONG_MAX;
    if (negative)
        return value;
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

int stringIntValue(std::string_view text)
{
    // Saturates twice: to the long long range while parsing, then to the int range.
    return clampInt(stringLongLongValue(text));
}

namespace {

// The start of a decimal number after white space, or npos when the text has
// none (strtod alone would also take hexadecimal, "inf" and "nan").
size_t decimalStart(std::string_view text)
{
    size_t start = skipSpace(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && isDigit(text[i])) {
        // A leading "0x" answers a sentinel one below npos so parseReal can tell it from no
        // number; both end as 0.
        if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            return std::string_view::npos - 1;
        return start;
    }
    // A leading point needs a digit after it: ".5" and "-.5" start a number, "." and ".e1" do not.
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]))
        return start;
    return std::string_view::npos;
}

template<typename T, T (*parse)(const char*, char**, locale_t)>
T parseReal(std::string_view text)
{
    size_t start = decimalStart(text);
    if (start == std::string_view::npos)
        return 0;
    if (start == std::string_view::npos - 1) {
        // "0x…" reads as the zero in front of the x.
        return 0;
    }
    // The copy hands strtod_l a null-terminated string, which a string_view need not be; text
    // after the number is ignored, so "1.5kg" reads as 1.5.
    std::string copy(text.substr(start));
    return parse(copy.c_str(), nullptr, cLocale());
}

}

double stringDoubleValue(std::string_view text)
{
    return parseReal<double, strtod_l>(text);
}

float stringFloatValue(std::string_view text)
{
    return parseReal<float, strtof_l>(text);
}

std::string realText(double value)
{
    // NaN and infinities get fixed spellings; other values use to_chars, which ignores the locale
    // and gives the shortest form that reads back the same, well within 64 bytes.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}
