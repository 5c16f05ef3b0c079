// Colours written as text: the text colour of the settings ("#RRGGBB", read
// as the platform's scanner reads it) and a calendar's colour in its file.

#include "FuzzSupport.h"

#include "host/container/TavrinPillContainerViewController.h"
#include "platform/services/eventkit/CalendarFile.h"
#include "platform/uikit/UIColor.h"

#include <cctype>
#include <cmath>

namespace {

// Also true for empty text, since the loop never runs; each char goes through unsigned char
// because isxdigit on a negative char value is undefined.
bool isHexDigits(std::string_view text)
{
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

void checkTextColor(const std::string& text)
{
    rt::Ref<UIColor> color = TavrinPillContainerViewController::colorFromHexString(text);
    FUZZ_CHECK(color, text);
    // Starting every component at -1 means a component getRed leaves unwritten fails the range and
    // alpha checks below.
    double red = -1, green = -1, blue = -1, alpha = -1;
    color->getRed(&red, &green, &blue, &alpha);
    for (double component : { red, green, blue })
        FUZZ_CHECK(component >= 0 && component <= 1 && std::fabs(std::round(component * 255) - component * 255) < 1e-9, text);
    FUZZ_CHECK(alpha == 1, text);
    // "#RRGGBB" reads as its digits.
    if (text.size() == 7 && text[0] == '#' && isHexDigits(text.substr(1))) {
        // For "#FF8000" the value is 0xFF8000, so red must round to 255, green to 128 and blue to
        // 0.
        unsigned long value = std::stoul(text.substr(1), nullptr, 16);
        FUZZ_CHECK(std::lround(red * 255) == long((value >> 16) & 0xFF) && std::lround(green * 255) == long((value >> 8) & 0xFF)
                && std::lround(blue * 255) == long(value & 0xFF),
            text);
    }
}

void checkCalendarColor(const std::string& text)
{
    // A line break would end the colour property early and start another line, so such text is not
    // tried.
    if (text.find_first_of("\r\n") != std::string::npos)
        return;
    std::string bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tavrin//Fuzz//EN\r\nX-APPLE-CALENDAR-COLOR:" + text
        + "\r\nEND:VCALENDAR\r\n";
    auto file = eventkit::CalendarFile::parse("colour.ics", bytes, {});
    const std::string& color = file->color();
    // Whatever the property holds, the file's colour comes out as '#' and six hex digits, none of
    // them lower case.
    FUZZ_CHECK(color.size() == 7 && color[0] == '#' && isHexDigits(color.substr(1)), color);
    for (char c : color.substr(1))
        FUZZ_CHECK(!std::islower(static_cast<unsigned char>(c)), color);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    checkTextColor(text);
    checkCalendarColor(text);
    return 0;
}
