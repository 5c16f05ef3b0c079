#pragma once

// A string object, for the places that need a string as a runtime object
// (user info, associated values, arguments of performed selectors).
// Everywhere else strings are std::string.

#include "platform/runtime/NSObject.h"

#include <string>

class NSString : public NSObject {
    RT_DECLARE_CLASS(NSString)
public:
    static inline const rt::Sel<bool()> sel_boolValue { "boolValue" };
    static inline const rt::Sel<int()> sel_intValue { "intValue" };
    static inline const rt::Sel<float()> sel_floatValue { "floatValue" };
    static inline const rt::Sel<double()> sel_doubleValue { "doubleValue" };

    static rt::Ref<NSString> string(std::string);

    const std::string& string() const { return m_string; }
    bool boolValue() const;
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // Strings are equal when their texts are.
    bool isEqual(rt::Object*) const;

private:
    std::string m_string;
};
