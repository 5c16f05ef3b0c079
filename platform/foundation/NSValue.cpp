/*
 * Boxes a scalar by copying as many bytes as its type encoding names, and reads them back either
 * raw or as a boolean.
 */
#include "NSValue.h"

#include <cstring>

RT_DEFINE_CLASS(NSValue, NSObject)
{
    rt::addMethod(cls, sel_getValue, &NSValue::getValue, "v@:^v");
    // The lambda's deduced return type drops the reference, so this selector answers a copy of the
    // encoding.
    rt::addMethod(cls, sel_objCType, [](rt::Object* self, rt::SEL) { return static_cast<NSValue*>(self)->objCType(); }, "r*@:");
}

size_t NSValue::sizeOfType(const std::string& type)
{
    if (type == "B" || type == "c" || type == "C")
        return 1;
    if (type == "s" || type == "S")
        return 2;
    if (type == "i" || type == "I" || type == "f")
        return 4;
    if (type == "q" || type == "Q" || type == "l" || type == "L" || type == "d")
        return 8;
    return 0;
}

void NSValue::setBytes(const void* bytes, const char* objCType)
{
    size_t size = bytes && objCType ? sizeOfType(objCType) : 0;
    // A null pointer, a null type or an unsized encoding leaves the value empty and without a
    // type.
    if (!size)
        return;
    m_type = objCType;
    m_bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
}

rt::Ref<NSValue> NSValue::valueWithBytes(const void* bytes, const char* objCType)
{
    auto value = rt::make<NSValue>();
    value->setBytes(bytes, objCType);
    return value;
}

rt::Ref<NSValue> NSValue::valueWithBool(bool flag)
{
    return valueWithBytes(&flag, "B");
}

void NSValue::getValue(void* buffer) const
{
    if (buffer && !m_bytes.empty())
        std::memcpy(buffer, m_bytes.data(), m_bytes.size());
}

bool NSValue::getBool() const
{
    // Any other type, or a value without exactly one byte, reads as false.
    return m_type == "B" && m_bytes.size() == 1 && m_bytes[0] != 0;
}
