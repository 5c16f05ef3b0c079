/*
 * Registers the numeric accessors with the runtime and builds numbers by storing a Value plus
 * matching raw bytes in the NSValue base, so the number can be read both ways.
 */
#include "NSNumber.h"

RT_DEFINE_CLASS(NSNumber, NSValue)
{
    rt::addMethod(cls, sel_boolValue, &NSNumber::boolValue, "B@:");
    rt::addMethod(cls, sel_intValue, &NSNumber::intValue, "i@:");
    rt::addMethod(cls, sel_longLongValue, &NSNumber::longLongValue, "q@:");
    rt::addMethod(cls, sel_floatValue, &NSNumber::floatValue, "f@:");
    rt::addMethod(cls, sel_doubleValue, &NSNumber::doubleValue, "d@:");
    rt::addMethod(cls, sel_stringValue, &NSNumber::stringValue, "@@:");
}

rt::Ref<NSNumber> NSNumber::numberWithValue(const Value& value)
{
    auto number = rt::make<NSNumber>();
    // A Value that holds no number leaves the default m_value in place, and that default is
    // encoded below like any other.
    if (value.isNumber())
        number->m_value = value;
    // The byte encoding follows the stored kind: a bool as "B", a real as "d", and everything else
    // as a long long written as "q".
    if (number->m_value.isBool()) {
        bool flag = number->m_value.asBool();
        number->setBytes(&flag, "B");
    } else if (number->m_value.isReal()) {
        double real = number->m_value.asReal();
        number->setBytes(&real, "d");
    } else {
        long long integer = number->m_value.asInteger();
        number->setBytes(&integer, "q");
    }
    return number;
}

// Each typed constructor converts its argument to a Value and goes through numberWithValue.
rt::Ref<NSNumber> NSNumber::numberWithBool(bool value) { return numberWithValue(value); }
rt::Ref<NSNumber> NSNumber::numberWithInt(int value) { return numberWithValue(value); }
rt::Ref<NSNumber> NSNumber::numberWithLongLong(long long value) { return numberWithValue(value); }
rt::Ref<NSNumber> NSNumber::numberWithFloat(float value) { return numberWithValue(value); }
rt::Ref<NSNumber> NSNumber::numberWithDouble(double value) { return numberWithValue(value); }
