// Where the pill sits, how large it is, and the colour of its texts. Every
// call reads the settings afresh.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinSettings.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

#include <cctype>
#include <cstdint>

namespace {

constexpr double pillHeight = 21.333;
constexpr double pillWidth = 61.667;
constexpr double rightPillWidth = 54.667;
constexpr double halfCentreWidth = 30.8335;

// Reads an unsigned 32-bit hexadecimal number the way the platform's scanner
// does: leading white space skipped, an optional "0x"/"0X" prefix, digits up
// to the first non-digit, saturating at all bits set; no digits read as 0.
uint32_t scanHexInt(const std::string& text, size_t start)
{
    size_t i = start;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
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
    // string has nothing to read and gives black.
    uint32_t value = string.empty() ? 0 : scanHexInt(string, 1);
    return UIColor::colorWithRed(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0);
}
