#pragma once

// A boxed scalar: bytes together with their type encoding ("B" for a
// boolean, "i" int, "q" long long, "f" float, "d" double, "c" char). Added
// boolean properties are stored this way, made with valueWithBytes:objCType:
// and the type "B".

#include "platform/runtime/NSObject.h"

#include <cstdint>
#include <string>
#include <vector>

class NSValue : public NSObject {
    RT_DECLARE_CLASS(NSValue)
public:
    static inline const rt::Sel<void(void*)> sel_getValue { "getValue:" };
    static inline const rt::Sel<std::string()> sel_objCType { "objCType" };

    // Copies as many bytes as the type encoding names; an unknown encoding
    // gives an empty value.
    static rt::Ref<NSValue> valueWithBytes(const void* bytes, const char* objCType);
    static rt::Ref<NSValue> valueWithBool(bool);

    // Copies the stored bytes into a buffer of the stored type's size.
    void getValue(void* buffer) const;
    const std::string& objCType() const { return m_type; }
    // The stored boolean; false unless the value holds a "B".
    bool getBool() const;

    // The size of a scalar type encoding, 0 when unknown.
    static size_t sizeOfType(const std::string& objCType);

protected:
    void setBytes(const void* bytes, const char* objCType);

private:
    std::string m_type;
    std::vector<uint8_t> m_bytes;
};
