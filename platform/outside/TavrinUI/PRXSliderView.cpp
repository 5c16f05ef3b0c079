/*
 * PRXSlider is a UISlider that starts with an unbounded range and carries a showValue flag.
 * PRXSliderView lays out a title line, that slider, and a right-aligned value label that is shown
 * only while the flag is set. The slider shows the default from setValue: or the stored number
 * from loadValue, and each value-changed event writes the slider's value as a double under the
 * identifier and specifier. The label text is refreshed after each value change and on each
 * layout.
 */
#include "PRXSliderView.h"

#include "PRXPreferencesStore.h"
#include "PRXRowParts.h"

#include "platform/uikit/UIButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace prx;

namespace {
// Private selector, the action that the slider sends to this row.
const rt::Sel<void()> sel_sliderChanged { "_sliderChanged" };
constexpr double titleLineHeight = 36;
}

RT_DEFINE_CLASS(PRXSlider, UISlider)
{
    rt::addMethod(cls, sel_showValue, &PRXSlider::showValue);
    rt::addMethod(cls, sel_setShowValue, &PRXSlider::setShowValue);
}

// Open at both ends until the row's owner sets the range, so that a value
// given before the range (the default, the stored value) is kept and only
// clamped by the range itself.
PRXSlider::PRXSlider()
{
    setMaximumValue(std::numeric_limits<float>::max());
    setMinimumValue(-std::numeric_limits<float>::max());
}
PRXSlider::~PRXSlider() = default;

void PRXSlider::setShowValue(bool show)
{
    m_showValue = show;
    // The superview is the row, which lays out again to show or hide the label and resize the
    // slider.
    rt::send(superview(), UIView::sel_setNeedsLayout);
}

RT_DEFINE_CLASS(PRXSliderView, PRXPreferencesSection)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &PRXSliderView::initWithFrame);
    rt::addMethod(cls, sel_identifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXSliderView*>(self)->identifier(); });
    rt::addMethod(cls, sel_setIdentifier, &PRXSliderView::setIdentifier);
    rt::addMethod(cls, sel_specifier, [](rt::Object* self, rt::SEL) { return static_cast<PRXSliderView*>(self)->specifier(); });
    rt::addMethod(cls, sel_setSpecifier, &PRXSliderView::setSpecifier);
    // Answers the titleLabel selector that UIButton declares, returning the row's title label.
    rt::addMethod(cls, UIButton::sel_titleLabel, &PRXSliderView::titleLabel);
    rt::addMethod(cls, sel_slider, &PRXSliderView::slider);
    rt::addMethod(cls, UISlider::sel_setValue, &PRXSliderView::setValue);
    rt::addMethod(cls, sel_loadValue, &PRXSliderView::loadValue);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &PRXSliderView::layoutSubviews);
    rt::addMethod(cls, sel_sliderChanged, &PRXSliderView::sliderChanged);
}

PRXSliderView::PRXSliderView() = default;
PRXSliderView::~PRXSliderView() = default;

rt::Object* PRXSliderView::initWithFrame(CGRect frame)
{
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    setHeight(long(metrics::sliderRowHeight));
    m_titleLabel = makeTitleLabel();
    m_valueLabel = makeSubtitleLabel();
    m_valueLabel->setTextAlignment(NSTextAlignmentRight);
    m_valueLabel->setHidden(true);
    m_slider = create<PRXSlider>();
    m_slider->addTarget(this, sel_sliderChanged, UIControlEventValueChanged);
    for (UIView* view : { static_cast<UIView*>(m_titleLabel.get()), static_cast<UIView*>(m_slider.get()), static_cast<UIView*>(m_valueLabel.get()) })
        rt::send(this, UIView::sel_addSubview, view);
    return this;
}

void PRXSliderView::setValue(float value)
{
    // NaN and infinities are ignored, and the previous default stays.
    if (!std::isfinite(value))
        return;
    m_defaultValue = value;
    m_slider->setValue(value);
    showCurrentValue();
}

void PRXSliderView::loadValue()
{
    Dictionary preferences = readPreferences(m_identifier);
    auto stored = realFrom(platform::valueForKey(preferences, m_specifier));
    // A value beyond either end shows as that end, an infinite one too; a
    // value that is no number at all has no place on the slider.
    constexpr float largest = std::numeric_limits<float>::max();
    // A stored "2.5" shows 2.5, a stored infinity shows the float maximum, and NaN or a missing
    // key shows the default; the slider then clamps to its own range.
    float value = stored && !std::isnan(*stored) ? std::clamp(*stored, -largest, largest) : m_defaultValue;
    m_slider->setValue(value);
    showCurrentValue();
}

void PRXSliderView::setValueByUser(float value)
{
    // NaN is dropped; infinities reach the slider, which clamps them.
    if (std::isnan(value))
        return;
    float before = m_slider->value();
    m_slider->setValue(value);
    // Compares the values after clamping, so pushing past an end the slider already sits at sends
    // nothing and writes nothing.
    if (m_slider->value() != before)
        m_slider->sendActionsForControlEvents(UIControlEventValueChanged);
}

void PRXSliderView::sliderChanged()
{
    showCurrentValue();
    // Stores the slider's float value widened to double.
    writePreference(m_identifier, m_specifier, Value(double(m_slider->value())));
}

void PRXSliderView::showCurrentValue()
{
    char text[32];
    // Prints two decimals: 0.5 shows as "0.50".
    std::snprintf(text, sizeof text, "%.2f", double(m_slider->value()));
    m_valueLabel->setText(text);
}

void PRXSliderView::layoutSubviews()
{
    CGRect b = bounds();
    double width = b.size.width - 2 * metrics::rowMargin;
    m_titleLabel->setFrame(CGRectMake(metrics::rowMargin, 4, std::max(0.0, width), titleLineHeight));
    // The text is refreshed here as well, so the label matches the slider whenever it becomes
    // visible.
    showCurrentValue();
    bool showValue = m_slider->showValue();
    m_valueLabel->setHidden(!showValue);
    // When shown, the label's width and an 8-point gap are taken from the slider's width.
    double sliderWidth = showValue ? width - metrics::valueLabelWidth - 8 : width;
    // Centres the slider in the space below the title line: for a 100-point row and a slider h
    // tall, y is 36 + (64 - h) / 2.
    double y = titleLineHeight + (b.size.height - titleLineHeight - UISlider::defaultHeight) / 2;
    m_slider->setFrame(CGRectMake(metrics::rowMargin, y, std::max(0.0, sliderWidth), UISlider::defaultHeight));
    // The label ends rowMargin from the right edge, level with the slider, so 8 points separate
    // the two.
    m_valueLabel->setFrame(CGRectMake(b.size.width - metrics::rowMargin - metrics::valueLabelWidth, y, metrics::valueLabelWidth, UISlider::defaultHeight));
}
