/*
 * Registers string conversions, description and isEqual: with the runtime; conversions use the
 * shared platform string parsers, and equality compares the text.
 */
#include "NSString.h"

#include "Value.h"

RT_DEFINE_CLASS(NSString, NSObject)
{
    rt::addMethod(cls, sel_boolValue, &NSString::boolValue, "B@:");
    rt::addMethod(cls, sel_intValue, &NSString::intValue, "i@:");
    rt::addMethod(cls, sel_floatValue, &NSString::floatValue, "f@:");
    rt::addMethod(cls, sel_doubleValue, &NSString::doubleValue, "d@:");
    // description answers the text itself, returned by value from the lambda.
    rt::addMethod(cls, NSObject::sel_description, [](rt::Object* self, rt::SEL) { return static_cast<NSString*>(self)->string(); });
    rt::addMethod(cls, NSObject::sel_isEqual, &NSString::isEqual);
}

bool NSString::isEqual(rt::Object* other) const
{
    // Identity short-circuits; otherwise a failed cast, as for an object of another class, gives
    // no match.
    if (other == this)
        return true;
    auto* string = rt::cast<NSString>(other);
    return string && string->m_string == m_string;
}

rt::Ref<NSString> NSString::string(std::string text)
{
    auto object = rt::make<NSString>();
    object->m_string = std::move(text);
    return object;
}

bool NSString::boolValue() const { return platform::stringBoolValue(m_string); }
int NSString::intValue() const { return platform::stringIntValue(m_string); }
float NSString::floatValue() const { return platform::stringFloatValue(m_string); }
double NSString::doubleValue() const { return platform::stringDoubleValue(m_string); }
