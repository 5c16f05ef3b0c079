// Where the pill sits, how large it is, and the colour of its texts. Every
// call reads the settings afresh.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinSettings.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

constexpr double pillHeight = 21.333;
constexpr double pillWidth = 61.667;
constexpr double rightPillWidth = 54.667;
constexpr double halfCentreWidth = 30.8335;

// The length in bytes of the white space or line break at `at` in a UTF-8
// string, as the platform's scanner skips it (tab, line breaks, U+0085 and
// Unicode's space and separator characters), or 0.
size_t whiteSpaceLength(const std::string& text, size_t at)
{
    auto byte = [&](size_t offset) { return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0; };
    unsigned char lead = byte(0);
    if (lead == ' ' || (lead >= '\t' && lead <= '\r'))
        return 1;
    if (lead == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0))
        return 2;
    if (lead == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80)
        return 3;
    if (lead == 0xE2 && byte(1) == 0x80 && ((byte(2) >= 0x80 && byte(2) <= 0x8A) || byte(2) == 0xA8 || byte(2) == 0xA9 || byte(2) == 0xAF))
        return 3;
    if (lead == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F)
        return 3;
    if (lead == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80)
        return 3;
    return 0;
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

// The length in bytes of the first character of a UTF-8 string; a stray byte
// counts as a character of its own.
size_t firstCharacterLength(const std::string& text)
{
    auto lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
    return std::min(length, text.size());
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
        size_t skipped = firstCharacterLength(string);
        if (skipped < 4)
            value = scanHexInt(string, skipped);
    }
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0);
}
