// Where the pill sits, how large it is, and the colour of its texts. Every
// call reads the settings afresh.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinSettings.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

#include <cctype>
#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

constexpr double pillHeight = 21.333;
constexpr double pillWidth = 61.667;
constexpr double rightPillWidth = 54.667;
constexpr double halfCentreWidth = 30.8335;

// The length in bytes of the white space or line break at `at` in a UTF-8
// string, as the platform's scanner skips it (Unicode's space and separator
// characters, tab, line breaks and U+0085), or 0.
size_t whiteSpaceLength(const std::string& text, size_t at)
{
    size_t end = at;
    UChar32 c = 0;
    if (at >= text.size())
        return 0;
    U8_NEXT(text.data(), end, text.size(), c);
    bool space = c >= 0 && ((U_GET_GC_MASK(c) & U_GC_Z_MASK) || (c >= '\t' && c <= '\r') || c == 0x85);
    return space ? end - at : 0;
}

// Reads an unsigned 32-bit hexadecimal number the way the platform's scanner
// does: leading white space skipped, an optional "0x"/"0X" prefix, digits up
// to the first non-digit, saturating at all bits set; no digits read as 0.
uint32_t scanHexInt(const std::string& text, size_t start)
{
    size_t i = start;
    while (size_t length = whiteSpaceLength(text, i))
        i += length;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    uint64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (value > UINT32_MAX)
            saturated = true;
        if (saturated)
            value = UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}


}

CGRect TavrinPillContainerViewController::pillFrame() const
{
    return pillFrameFrom(tavrin::readSettingsDictionary());
}

CGRect TavrinPillContainerViewController::pillFrameFrom(const Dictionary& settings)
{
    auto position = tavrin::PillPosition(tavrin::settingFrom(settings, tavrin::key::pillPosition).intValue());
    double xInset = tavrin::settingFrom(settings, tavrin::key::xInset).floatValue();
    double yInset = tavrin::settingFrom(settings, tavrin::key::yInset).floatValue();
    double screenWidth = UIScreen::mainScreen()->bounds().size.width;

    switch (position) {
    case tavrin::PillPosition::Left:
        return CGRectMake(xInset, yInset, pillWidth, pillHeight);
    case tavrin::PillPosition::Right:
        return CGRectMake(screenWidth - xInset - rightPillWidth, yInset, rightPillWidth, pillHeight);
    default:
        return CGRectMake(screenWidth * 0.5 - halfCentreWidth, yInset, pillWidth, pillHeight);
    }
}

rt::Ref<UIColor> TavrinPillContainerViewController::textColor() const
{
    return colorFromHexString(tavrin::readString(tavrin::key::textColor).value_or("#FFFFFF"));
}

rt::Ref<UIColor> TavrinPillContainerViewController::colorFromHexString(const std::string& string)
{
    // The first character, normally "#", is skipped whatever it is; an empty
    // string has nothing to read and gives black. The platform's strings count
    // in UTF-16 units: past a character outside the Basic Multilingual Plane
    // the scan starts at the second half of its surrogate pair, no digit, and
    // reads 0.
    uint32_t value = 0;
    if (!string.empty()) {
        size_t skipped = 0;
        UChar32 first = 0;
        U8_NEXT(string.data(), skipped, string.size(), first);
        if (first <= 0xFFFF)
            value = scanHexInt(string, skipped);
    }
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0);
}
