/*
 * Registers the slider's runtime methods and implements its value range, geometry, touch tracking
 * and drawing. Every setter keeps the value clamped between minimum and maximum. The thumb's
 * position is derived from the value through trackStart and trackLength, and dragging goes the
 * other way through valueForThumbCenter. beginTracking accepts a touch only near the thumb and
 * records the grab offset and the starting value. continueTracking and endTracking then move the
 * value through trackTo and use those two fields to decide when to send value-changed. Drawing
 * reads the same thumbRect, so the track's coloured split follows the thumb.
 */
#include "platform/uikit/UISlider.h"

#include "platform/uikit/ControlDrawing.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UISlider, UIControl)
{
    rt::addMethod(cls, sel_value, &UISlider::value);
    // setValue is overloaded, so a plain member pointer would be ambiguous; each lambda picks one
    // overload explicitly.
    rt::addMethod(cls, sel_setValue, [](rt::Object* self, rt::SEL, float value) { static_cast<UISlider*>(self)->setValue(value); });
    rt::addMethod(cls, sel_setValue_animated, [](rt::Object* self, rt::SEL, float value, bool animated) {
        static_cast<UISlider*>(self)->setValue(value, animated);
    });
    rt::addMethod(cls, sel_minimumValue, &UISlider::minimumValue);
    rt::addMethod(cls, sel_setMinimumValue, &UISlider::setMinimumValue);
    rt::addMethod(cls, sel_maximumValue, &UISlider::maximumValue);
    rt::addMethod(cls, sel_setMaximumValue, &UISlider::setMaximumValue);
    rt::addMethod(cls, sel_isContinuous, &UISlider::isContinuous);
    rt::addMethod(cls, sel_setContinuous, &UISlider::setContinuous);
    rt::addMethod(cls, sel_minimumTrackTintColor, &UISlider::minimumTrackTintColor);
    rt::addMethod(cls, sel_setMinimumTrackTintColor, &UISlider::setMinimumTrackTintColor);
    rt::addMethod(cls, sel_maximumTrackTintColor, &UISlider::maximumTrackTintColor);
    rt::addMethod(cls, sel_setMaximumTrackTintColor, &UISlider::setMaximumTrackTintColor);
    rt::addMethod(cls, sel_thumbTintColor, &UISlider::thumbTintColor);
    rt::addMethod(cls, sel_setThumbTintColor, &UISlider::setThumbTintColor);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UISlider::sizeThatFits);
}

UISlider::UISlider() = default;
UISlider::~UISlider() = default;

void UISlider::setValue(float value, bool)
{
    // A NaN or infinite value is dropped and the old value kept, so std::clamp only ever sees
    // finite numbers.
    if (!std::isfinite(value))
        return;
    m_value = std::clamp(value, m_minimumValue, m_maximumValue);
}

void UISlider::setMinimumValue(float minimum)
{
    if (!std::isfinite(minimum))
        return;
    m_minimumValue = minimum;
    // Raising the minimum past the maximum drags the maximum up with it, so minimum never exceeds
    // maximum; with range 0..1, setMinimumValue(5) gives 5..5 and a value of 5.
    m_maximumValue = std::max(m_maximumValue, minimum);
    m_value = std::clamp(m_value, m_minimumValue, m_maximumValue);
}

void UISlider::setMaximumValue(float maximum)
{
    if (!std::isfinite(maximum))
        return;
    m_maximumValue = maximum;
    // The mirror of setMinimumValue: lowering the maximum below the minimum pulls the minimum
    // down, then the value is clamped into the new range.
    m_minimumValue = std::min(m_minimumValue, maximum);
    m_value = std::clamp(m_value, m_minimumValue, m_maximumValue);
}

void UISlider::setMinimumTrackTintColor(UIColor* color) { m_minimumTrackTint = rt::Ref<UIColor>(color); }
void UISlider::setMaximumTrackTintColor(UIColor* color) { m_maximumTrackTint = rt::Ref<UIColor>(color); }
void UISlider::setThumbTintColor(UIColor* color) { m_thumbTint = rt::Ref<UIColor>(color); }

double UISlider::trackStart() const
{
    // The thumb's centre stays half a diameter (14 points) in from the left edge, so the whole
    // thumb remains inside the bounds.
    return CGRectStandardize(bounds()).origin.x + thumbDiameter / 2;
}

double UISlider::trackLength() const
{
    // A 200-point-wide slider gives centres from 14 to 186, a length of 172; a slider narrower
    // than the thumb gets 0.
    return std::max(0.0, CGRectStandardize(bounds()).size.width - thumbDiameter);
}

float UISlider::valueForThumbCenter(double x) const
{
    double length = trackLength();
    // With width 200, x = 100 and range 0..10: (100 - 14) / 172 = 0.5, giving 5. A zero-length
    // track maps every position to the minimum.
    double fraction = length > 0 ? std::clamp((x - trackStart()) / length, 0.0, 1.0) : 0.0;
    return m_minimumValue + static_cast<float>(fraction) * (m_maximumValue - m_minimumValue);
}

CGRect UISlider::thumbRect() const
{
    // Worked in double; when minimum equals maximum the range is 0 and the thumb sits at the
    // track's start.
    double range = static_cast<double>(m_maximumValue) - m_minimumValue;
    double fraction = range > 0 ? (static_cast<double>(m_value) - m_minimumValue) / range : 0.0;
    double centerX = trackStart() + fraction * trackLength();
    double centerY = CGRectGetMidY(bounds());
    return CGRectMake(centerX - thumbDiameter / 2, centerY - thumbDiameter / 2, thumbDiameter, thumbDiameter);
}

CGSize UISlider::sizeThatFits(CGSize size) const
{
    // The width grows to at least one thumb; the height is always the fixed 31.
    return { std::max(size.width, thumbDiameter), defaultHeight };
}

bool UISlider::beginTracking(UITouch* touch, UIEvent* event)
{
    UIControl::beginTracking(touch, event);
    CGPoint point = touch->locationInView(this);
    CGRect thumb = thumbRect();
    // The thumb rect is grown by 10 points on every side; a touch outside it answers false, so
    // tapping the bare track does not jump the value.
    if (!CGRectContainsPoint(CGRectInset(thumb, -thumbSlop, -thumbSlop), point))
        return false;
    // If the finger lands 5 points right of the thumb's centre, later positions subtract 5, so the
    // thumb does not snap under the finger.
    m_grabOffset = point.x - CGRectGetMidX(thumb);
    m_valueAtTouchDown = m_value;
    return true;
}

bool UISlider::trackTo(UITouch* touch)
{
    float value = valueForThumbCenter(touch->locationInView(this).x - m_grabOffset);
    // Exact float comparison: a move too small to change the value reports no change, and no event
    // is sent.
    if (value == m_value)
        return false;
    // Going through the runtime lets any setValue: registered for the class also see drag changes.
    rt::send(this, sel_setValue, value);
    return true;
}

bool UISlider::continueTracking(UITouch* touch, UIEvent*)
{
    // A non-continuous slider still moves its value while dragging but leaves the event to
    // endTracking.
    if (trackTo(touch) && m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UISlider::endTracking(UITouch* touch, UIEvent*)
{
    bool changed = trackTo(touch);
    // When continuous, only a change made by this last move is sent, because earlier ones were
    // sent already. Otherwise the value is compared with the value at touch-down, so a drag that
    // returns to where it started sends nothing.
    if (m_continuous ? changed : m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

bool UISlider::allowsAncestorRecognizer(UIGestureRecognizer* recognizer) const
{
    // Swipe recognizers are refused in addition to whatever UIControl refuses, so a horizontal
    // drag on the slider is not read as a swipe.
    return UIControl::allowsAncestorRecognizer(recognizer)
        && !rt::isKindOf(recognizer, UISwipeGestureRecognizer::classObject());
}

void UISlider::fillRenderNode(render::Node& node) const
{
    using namespace platform::drawing;
    CGRect area = CGRectStandardize(bounds());
    CGRect thumb = thumbRect();
    double trackY = CGRectGetMidY(area) - 2;
    double left = area.origin.x + 2;
    double right = CGRectGetMaxX(area) - 2;
    // The track is inset 2 points from each side; clamping the split keeps the minimum part's
    // width from going negative.
    double split = std::clamp(CGRectGetMidX(thumb), left, right);
    // A disabled slider draws both track parts at 40% of their alpha; the thumb is not dimmed.
    double dim = isEnabled() ? 1 : 0.4;
    auto minimum = m_minimumTrackTint ? m_minimumTrackTint->toRender() : tintColor()->toRender();
    auto maximum = m_maximumTrackTint ? m_maximumTrackTint->toRender() : rgba(0.47, 0.47, 0.5, 0.2);
    minimum.a *= dim;
    maximum.a *= dim;
    // The full-width track in the maximum colour goes first, then the minimum colour from the left
    // edge to the thumb's centre.
    node.children.push_back(box(CGRectMake(left, trackY, right - left, 4), maximum, 2));
    node.children.push_back(box(CGRectMake(left, trackY, split - left, 4), minimum, 2));
    auto knob = box(thumb, m_thumbTint ? m_thumbTint->toRender() : rgba(1, 1, 1), thumbDiameter / 2);
    knob.borderWidth = 0.5;
    knob.borderColor = rgba(0, 0, 0, 0.15);
    node.children.push_back(knob);
}
