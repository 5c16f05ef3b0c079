/*
 * These tests pin down how Value converts between kinds: to bool, int, long long, float, double
 * and text. A table runs every conversion over scalars, strings, boxed objects and containers.
 * Further tests cover the wider long long range, locale-independent parsing, kind-sensitive
 * equality, and accessors asked for the wrong kind.
 */
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>

namespace {

// One table row: a labelled value and what each of its conversions must give.
struct Conversion {
    const char* label;
    Value value;
    bool boolValue;
    int intValue;
    double doubleValue;
};

TEST(Value, ConvertsAsThePlatformDoes)
{
    // In these rows, a string's int is read from its leading integer only ("18.667" gives 18 and
    // "1e3" gives 1), while its double reads the whole decimal. A string's bool is true for a
    // leading Y, y, T or t, or when its leading integer is nonzero, so "0.5" is false.
    // Out-of-range ints clamp to INT_MAX or INT_MIN, and arrays, dictionaries, dates and data
    // convert to false and zero.
    const Conversion table[] = {
        { "null", Value(), false, 0, 0.0 },
        { "true", Value(true), true, 1, 1.0 },
        { "false", Value(false), false, 0, 0.0 },
        { "integer", Value(7), true, 7, 7.0 },
        { "zero", Value(0), false, 0, 0.0 },
        { "negative integer", Value(-3), true, -3, -3.0 },
        { "large integer saturates", Value(5'000'000'000LL), true, INT_MAX, 5e9 },
        { "real truncates", Value(2.9), true, 2, 2.9 },
        { "negative real truncates towards zero", Value(-2.9), true, -2, -2.9 },
        { "small real is true", Value(0.25), true, 0, 0.25 },
        { "huge real saturates", Value(1e30), true, INT_MAX, 1e30 },
        { "huge negative real saturates", Value(-1e30), true, INT_MIN, -1e30 },
        { "string 1", Value("1"), true, 1, 1.0 },
        { "string 0", Value("0"), false, 0, 0.0 },
        { "empty string", Value(""), false, 0, 0.0 },
        { "YES", Value("YES"), true, 0, 0.0 },
        { "yes", Value("yes"), true, 0, 0.0 },
        { "true", Value("true"), true, 0, 0.0 },
        { "True", Value("True"), true, 0, 0.0 },
        { "NO", Value("NO"), false, 0, 0.0 },
        { "false", Value("false"), false, 0, 0.0 },
        { "leading white space and sign", Value("  \t-42abc"), true, -42, -42.0 },
        { "plus sign", Value("+5"), true, 5, 5.0 },
        { "leading zeros", Value("007"), true, 7, 7.0 },
        { "zeros only", Value("000"), false, 0, 0.0 },
        { "zero then fraction", Value("0.5"), false, 0, 0.5 },
        { "real text", Value("18.667"), true, 18, 18.667 },
        { "exponent", Value("1e3"), true, 1, 1000.0 },
        { "leading point", Value(".5"), false, 0, 0.5 },
        { "int overflow saturates", Value("99999999999"), true, INT_MAX, 99999999999.0 },
        { "int underflow saturates", Value("-99999999999"), true, INT_MIN, -99999999999.0 },
        { "words", Value("abc"), false, 0, 0.0 },
        { "hexadecimal is not read", Value("0x1A"), false, 0, 0.0 },
        { "infinity is not read", Value("inf"), false, 0, 0.0 },
        { "sign then space", Value("- 5"), false, 0, 0.0 },
        { "boxed number", Value(NSNumber::numberWithDouble(3.5)), true, 3, 3.5 },
        { "boxed string", Value(NSString::string(" 12")), true, 12, 12.0 },
        { "boxed boolean", Value(NSValue::valueWithBool(true)), true, 1, 1.0 },
        { "array", Value(Array { 1, 2 }), false, 0, 0.0 },
        { "dictionary", Value(Dictionary { { "a", 1 } }), false, 0, 0.0 },
        { "date", Value::date(100.0), false, 0, 0.0 },
        { "data", Value(Value::Data { 1 }), false, 0, 0.0 },
    };
    // SCOPED_TRACE puts the row label into any failure message, because many rows share the same
    // expected numbers.
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.value.boolValue(), row.boolValue);
        EXPECT_EQ(row.value.intValue(), row.intValue);
        EXPECT_DOUBLE_EQ(row.value.doubleValue(), row.doubleValue);
        // floatValue must match the double narrowed to float for every row.
        EXPECT_FLOAT_EQ(row.value.floatValue(), float(row.doubleValue));
    }
}

TEST(Value, LongLongAndFloatHaveTheirOwnRanges)
{
    EXPECT_EQ(Value("9223372036854775807").longLongValue(), LLONG_MAX);
    // One past LLONG_MAX still saturates instead of wrapping.
    EXPECT_EQ(Value("9223372036854775808").longLongValue(), LLONG_MAX);
    EXPECT_EQ(Value("-9223372036854775808").longLongValue(), LLONG_MIN);
    EXPECT_EQ(Value("-99999999999999999999").longLongValue(), LLONG_MIN);
    EXPECT_EQ(Value(5'000'000'000LL).longLongValue(), 5'000'000'000LL);
    EXPECT_EQ(Value(1e300).longLongValue(), LLONG_MAX);
    // NaN has no integer reading and converts to 0 instead of clamping.
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
    // A float is the single-precision reading of the text, not of a double.
    EXPECT_EQ(Value("18.667").floatValue(), 18.667f);
    // An exponent beyond the double range reads as infinity, not as a failure.
    EXPECT_TRUE(std::isinf(Value("1e999").doubleValue()));
}

TEST(Value, StringValueGivesTextForStringsAndNumbersOnly)
{
    EXPECT_EQ(Value("as stored ").stringValue(), "as stored ");
    EXPECT_EQ(Value(42).stringValue(), "42");
    EXPECT_EQ(Value(-7).stringValue(), "-7");
    EXPECT_EQ(Value(18.667).stringValue(), "18.667");
    // Reals with no fractional part print without a decimal point, so 2.0 gives "2".
    EXPECT_EQ(Value(2.0).stringValue(), "2");
    EXPECT_EQ(Value(true).stringValue(), "1");
    EXPECT_EQ(Value(NSNumber::numberWithInt(3)).stringValue(), "3");
    // Only strings and numbers have text; null and containers give nullopt.
    EXPECT_EQ(Value().stringValue(), std::nullopt);
    EXPECT_EQ(Value(Array {}).stringValue(), std::nullopt);
}

TEST(Value, ParsingIgnoresTheProcessLocale)
{
    // A locale with a decimal comma must not change how "1.5" reads.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // setlocale's result may be overwritten by the next call, so the name is copied before the
    // locale is changed.
    std::string saved = previous ? previous : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_DOUBLE_EQ(Value("1.5").doubleValue(), 1.5);
    EXPECT_EQ(Value(1.5).stringValue(), "1.5");
    // Restores the saved locale. The skip path returns before this line, but on that path the
    // locale was never changed.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Value, KindsAccessorsAndEquality)
{
    Value dictionary(Dictionary { { "list", Array { 1, "two", 3.0 } }, { "flag", true } });
    EXPECT_TRUE(dictionary.isDictionary());
    EXPECT_TRUE(dictionary.objectForKey("list").isArray());
    EXPECT_EQ(dictionary.objectForKey("list").asArray()[1].asString(), "two");
    EXPECT_TRUE(dictionary.objectForKey("missing").isNull());
    // Asked of another kind, an accessor answers that kind's empty value.
    EXPECT_EQ(Value(5).asString(), "");
    EXPECT_TRUE(Value("x").asDictionary().empty());
    EXPECT_TRUE(Value(1).isNumber() && Value(true).isNumber() && Value(1.0).isNumber());
    EXPECT_FALSE(Value("1").isNumber());
    // Null pointers of either kind make a null Value, not an empty string or an empty object.
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
    EXPECT_TRUE(Value(static_cast<rt::Object*>(nullptr)).isNull());

    EXPECT_EQ(Value(Array { 1, "a" }), Value(Array { 1, "a" }));
    // Equality depends on kind: integer 1, real 1.0 and true are three different values, and a
    // date differs from the same real.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value::date(5), Value(5.0));
    // A boxed boolean number is also a boxed value of type "B".
    EXPECT_TRUE(NSNumber::numberWithBool(true)->getBool());
    EXPECT_EQ(NSNumber::numberWithDouble(2.5)->objCType(), "d");
    auto number = NSNumber::numberWithInt(1);
    // Boxed objects compare by identity: the same NSNumber equals itself, but two separately
    // created equal numbers do not.
    EXPECT_EQ(Value(number), Value(number));
    EXPECT_NE(Value(number), Value(NSNumber::numberWithInt(1)));
}

}
