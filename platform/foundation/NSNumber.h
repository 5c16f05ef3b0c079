#pragma once

// A boxed number or boolean. Its conversions are those of Value. As a boxed
// value it holds "B" (booleans), "q" (integers) or "d" (reals).

#include "NSValue.h"
#include "Value.h"

class NSNumber : public NSValue {
    RT_DECLARE_CLASS(NSNumber)
public:
    static inline const rt::Sel<bool()> sel_boolValue { "boolValue" };
    static inline const rt::Sel<int()> sel_intValue { "intValue" };
    static inline const rt::Sel<long long()> sel_longLongValue { "longLongValue" };
    static inline const rt::Sel<float()> sel_floatValue { "floatValue" };
    static inline const rt::Sel<double()> sel_doubleValue { "doubleValue" };
    static inline const rt::Sel<std::string()> sel_stringValue { "stringValue" };

    static rt::Ref<NSNumber> numberWithBool(bool);
    static rt::Ref<NSNumber> numberWithInt(int);
    static rt::Ref<NSNumber> numberWithLongLong(long long);
    static rt::Ref<NSNumber> numberWithFloat(float);
    static rt::Ref<NSNumber> numberWithDouble(double);
    // A number from a Value that holds one (other kinds give 0).
    static rt::Ref<NSNumber> numberWithValue(const Value&);

    const Value& value() const { return m_value; }
    bool boolValue() const { return m_value.boolValue(); }
    int intValue() const { return m_value.intValue(); }
    long long longLongValue() const { return m_value.longLongValue(); }
    float floatValue() const { return m_value.floatValue(); }
    double doubleValue() const { return m_value.doubleValue(); }
    std::string stringValue() const { return m_value.stringValue().value_or("0"); }

private:
    Value m_value { 0 };
};
