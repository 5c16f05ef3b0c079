/*
 * Registers EKCalendar's selectors with the runtime and builds calendars whose fields never change
 * afterwards. The colour is kept as text and turned into a UIColor only when asked for.
 */
#include "EKCalendar.h"

#include "platform/uikit/UIColor.h"

#include <cstdlib>

RT_DEFINE_CLASS(EKCalendar, NSObject)
{
    // The selector's type answers an optional title, so the plain string is wrapped.
    rt::addMethod(cls, sel_title, [](rt::Object* self, rt::SEL) { return std::optional<std::string>(static_cast<EKCalendar*>(self)->title()); });
    rt::addMethod(cls, sel_allowsContentModifications, &EKCalendar::allowsContentModifications);
    rt::addMethod(cls, sel_uiColor, &EKCalendar::uiColor);
}

rt::Ref<EKCalendar> EKCalendar::make(std::string fileName, std::string title, std::string color, bool writable)
{
    auto calendar = rt::make<EKCalendar>();
    calendar->m_fileName = std::move(fileName);
    calendar->m_title = std::move(title);
    calendar->m_color = std::move(color);
    calendar->m_writable = writable;
    return calendar;
}

rt::Ref<UIColor> EKCalendar::uiColor() const
{
    // Only a seven-byte text is read, from after its first byte, and anything else gives black.
    // "#FF8000" gives 1.0, 128/255 and 0. strtoul stops at the first byte that is not hex, so
    // "#12zz56" reads as 0x12: blue 18/255.
    unsigned long value = m_color.size() == 7 ? std::strtoul(m_color.c_str() + 1, nullptr, 16) : 0;
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0);
}
