/*
 * Registers the switch's runtime methods and implements a fixed-size on/off control. initWithFrame
 * forces the platform size before the view initializer runs. endTracking flips the state when a
 * tap lifts inside and then sends value-changed. fillRenderNode draws the track and a thumb whose
 * side is chosen by m_on.
 */
#include "platform/uikit/UISwitch.h"

#include "platform/uikit/ControlDrawing.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"

#include <algorithm>

RT_DEFINE_CLASS(UISwitch, UIControl)
{
    rt::addMethod(cls, sel_isOn, &UISwitch::isOn);
    // setOn is overloaded, so lambdas select each form explicitly.
    rt::addMethod(cls, sel_setOn, [](rt::Object* self, rt::SEL, bool on) { static_cast<UISwitch*>(self)->setOn(on); });
    rt::addMethod(cls, sel_setOn_animated, [](rt::Object* self, rt::SEL, bool on, bool animated) {
        static_cast<UISwitch*>(self)->setOn(on, animated);
    });
    rt::addMethod(cls, sel_onTintColor, &UISwitch::onTintColor);
    rt::addMethod(cls, sel_setOnTintColor, &UISwitch::setOnTintColor);
    rt::addMethod(cls, sel_thumbTintColor, &UISwitch::thumbTintColor);
    rt::addMethod(cls, sel_setThumbTintColor, &UISwitch::setThumbTintColor);
    rt::addMethod(cls, UIView::sel_initWithFrame, &UISwitch::initWithFrame);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UISwitch::sizeThatFits);
}

UISwitch::UISwitch() = default;
UISwitch::~UISwitch() = default;

rt::Object* UISwitch::initWithFrame(CGRect frame)
{
    // Only the size is replaced and the origin is kept: a frame of (10, 20, 200, 100) becomes (10,
    // 20, 51, 31).
    frame.size = size;
    // Sends the initializer to the superclass through the runtime, with the adjusted frame.
    rt::sendSuper(this, UISwitch::classObject(), UIView::sel_initWithFrame, frame);
    return this;
}

void UISwitch::setOn(bool on, bool)
{
    m_on = on;
}

void UISwitch::setOnTintColor(UIColor* color) { m_onTint = rt::Ref<UIColor>(color); }
void UISwitch::setThumbTintColor(UIColor* color) { m_thumbTint = rt::Ref<UIColor>(color); }

CGSize UISwitch::sizeThatFits(CGSize) const
{
    return size;
}

void UISwitch::endTracking(UITouch*, UIEvent*)
{
    // Lifting outside the switch cancels the flip, and no event is sent.
    if (!isTouchInside())
        return;
    // The flip goes through the runtime's setOn:animated: before the actions are sent, so targets
    // read the new state.
    rt::send(this, sel_setOn_animated, !m_on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

bool UISwitch::allowsAncestorRecognizer(UIGestureRecognizer* recognizer) const
{
    return UIControl::allowsAncestorRecognizer(recognizer)
        && !rt::isKindOf(recognizer, UISwipeGestureRecognizer::classObject());
}

void UISwitch::fillRenderNode(render::Node& node) const
{
    using namespace platform::drawing;
    CGRect area = CGRectStandardize(bounds());
    // The track keeps the switch's proportions, centred in whatever bounds it has.
    CGRect track = CGRectMake(CGRectGetMidX(area) - size.width / 2, CGRectGetMidY(area) - size.height / 2, size.width, size.height);
    // Only the track fill is dimmed when disabled (to half its alpha); the thumb keeps its colour.
    double dim = isEnabled() ? 1 : 0.5;
    auto on = m_onTint ? m_onTint->toRender() : rgba(0.204, 0.78, 0.349);
    auto off = rgba(0.47, 0.47, 0.5, 0.16);
    auto fill = m_on ? on : off;
    fill.a *= dim;
    node.children.push_back(box(track, fill, size.height / 2));
    // The thumb is inset 2 points inside the 31-point track, giving a 27-point diameter. It sits
    // at the left when off and at the right when on.
    double diameter = size.height - 4;
    double x = m_on ? CGRectGetMaxX(track) - 2 - diameter : track.origin.x + 2;
    auto thumbFill = m_thumbTint ? m_thumbTint->toRender() : rgba(1, 1, 1);
    auto thumb = box(CGRectMake(x, track.origin.y + 2, diameter, diameter), thumbFill, diameter / 2);
    thumb.borderWidth = 0.5;
    thumb.borderColor = rgba(0, 0, 0, 0.04);
    node.children.push_back(thumb);
}
