/*
 * Shows one colour preference and stores it, as a row with a title, the colour's hex text and a
 * round swatch. Initialisation settles the default, builds the views and calls loadValue, which
 * reads the identifier's preferences and falls back to the default. chooseHexValue checks new
 * text, shows it and writes it under the same key. Every value placed in m_hex has passed through
 * normalizedHexColor or is the default, and showColor and colorForHex rely on that.
 */
#include "PRXLibColorPicker.h"

#include "PRXPreferencesStore.h"
#include "PRXRowParts.h"

#include "PRXExternalLinkView.h"

#include "platform/uikit/CALayer.h"

#include <cstdlib>

using namespace prx;

namespace {

// This is the default used when the default given is not a valid colour.
constexpr const char* fallbackHex = "#FFFFFF";
constexpr double hexLabelWidth = 90;

rt::Ref<UIColor> colorForHex(const std::string& hex)
{
    // Parsing starts after the leading "#": "#3366CC" gives 0x3366CC, so red is 0x33 = 51/255 =
    // 0.2, green is 0.4 and blue is 0.8.
    long rgb = std::strtol(hex.c_str() + 1, nullptr, 16);
    return UIColor::colorWithRed(double((rgb >> 16) & 0xFF) / 255, double((rgb >> 8) & 0xFF) / 255, double(rgb & 0xFF) / 255, 1);
}

}

RT_DEFINE_CLASS(PRXLibColorPicker, PRXPreferencesSection)
{
    rt::addMethod(cls, sel_initWithKey_identifier_withDefaultHEX, &PRXLibColorPicker::initWithKeyIdentifierDefault);
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXLibColorPicker*>(self)->identifier(); });
    rt::addMethod(cls, sel_specifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXLibColorPicker*>(self)->specifier(); });
    rt::addMethod(cls, PRXExternalLinkView::sel_headerLabel, &PRXLibColorPicker::headerLabel);
    rt::addMethod(cls, sel_hexValue, [](rt::Object* self, rt::SEL) { return static_cast<PRXLibColorPicker*>(self)->hexValue(); });
    rt::addMethod(cls, sel_chooseHexValue, &PRXLibColorPicker::chooseHexValue);
    rt::addMethod(cls, sel_loadValue, &PRXLibColorPicker::loadValue);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXLibColorPicker::layoutSubviews);
}

PRXLibColorPicker::PRXLibColorPicker() = default;
PRXLibColorPicker::~PRXLibColorPicker() = default;

rt::Object* PRXLibColorPicker::initWithKeyIdentifierDefault(std::string key, std::string identifier, std::string defaultHex)
{
    // initWithFrame: is sent through the runtime with a zero frame; the row's height comes from
    // setHeight rather than from the frame.
    if (!rt::send(this, UIView::sel_initWithFrame, CGRectZero))
        return nullptr;
    setHeight(long(metrics::colorRowHeight));
    m_key = std::move(key);
    m_identifier = std::move(identifier);
    m_defaultHex = normalizedHexColor(defaultHex).value_or(fallbackHex);
    m_headerLabel = makeTitleLabel();
    m_hexLabel = makeSubtitleLabel();
    m_hexLabel->setTextAlignment(NSTextAlignmentRight);
    m_swatch = rt::make<UIView>();
    m_swatch->layer()->setCornerRadius(metrics::colorSwatchSize / 2);
    m_swatch->layer()->setBorderWidth(1);
    const auto* gray = metrics::separatorGray;
    m_swatch->layer()->setBorderColor(UIColor::colorWithRed(gray[0], gray[1], gray[2], 1).get());
    for (UIView* view : { static_cast<UIView*>(m_headerLabel.get()), static_cast<UIView*>(m_hexLabel.get()), m_swatch.get() })
        rt::send(this, UIView::sel_addSubview, view);
    // Loading at the end of initialisation means the row shows the stored colour as soon as it is
    // made.
    loadValue();
    return this;
}

void PRXLibColorPicker::loadValue()
{
    Dictionary preferences = readPreferences(m_identifier);
    const Value& stored = platform::valueForKey(preferences, m_key);
    // A stored value that is not text and stored text that is not a colour both fall back to the
    // default.
    m_hex = stored.isString() ? normalizedHexColor(stored.asString()).value_or(m_defaultHex) : m_defaultHex;
    showColor();
}

bool PRXLibColorPicker::chooseHexValue(std::string hex)
{
    auto normalized = normalizedHexColor(hex);
    // Invalid text returns here, before anything is shown or written.
    if (!normalized)
        return false;
    m_hex = *normalized;
    showColor();
    writePreference(m_identifier, m_key, Value(m_hex));
    return true;
}

void PRXLibColorPicker::showColor()
{
    m_hexLabel->setText(m_hex);
    m_swatch->setBackgroundColor(colorForHex(m_hex).get());
}

void PRXLibColorPicker::layoutSubviews()
{
    CGRect b = bounds();
    double size = metrics::colorSwatchSize;
    // For a row 375 points wide and 50 tall, the swatch sits at x 331, y 11, and the hex label at
    // 331 - 8 - 90 = 233. The title's trailing space is 375 - 331 + 90 + 8 = 142, so the title
    // ends where the hex label starts.
    double swatchX = b.size.width - metrics::rowMargin - size;
    m_swatch->setFrame(CGRectMake(swatchX, (b.size.height - size) / 2, size, size));
    m_hexLabel->setFrame(CGRectMake(swatchX - 8 - hexLabelWidth, 0, hexLabelWidth, b.size.height));
    layoutTitleAndSubtitle(m_headerLabel.get(), nullptr, b, b.size.width - swatchX + hexLabelWidth + 8);
}
