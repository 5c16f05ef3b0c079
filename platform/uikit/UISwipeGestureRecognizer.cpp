/*
 * Registers the direction accessors and recognises a swipe from one touch's displacement since it
 * went down. touchesMoved and touchesEnded both hand off to evaluate, which only acts while the
 * state is still Possible. evaluate can end the gesture mid-move or fail it on lift. Began and
 * cancelled touches are left to the base class.
 */
#include "platform/uikit/UISwipeGestureRecognizer.h"

#include "platform/uikit/UITouch.h"

#include <cmath>

RT_DEFINE_CLASS(UISwipeGestureRecognizer, UIGestureRecognizer)
{
    rt::addMethod(cls, sel_direction, &UISwipeGestureRecognizer::direction);
    rt::addMethod(cls, sel_setDirection, &UISwipeGestureRecognizer::setDirection);
}

UISwipeGestureRecognizer::~UISwipeGestureRecognizer() = default;

rt::Ref<UISwipeGestureRecognizer> UISwipeGestureRecognizer::initWithTarget(rt::Object* target, rt::SEL action)
{
    auto recognizer = create<UISwipeGestureRecognizer>();
    // The qualified call runs the base initializer on the new object, setting its target and
    // action.
    recognizer->UIGestureRecognizer::initWithTarget(target, action);
    return recognizer;
}

void UISwipeGestureRecognizer::touchesBegan(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touch, event);
}

void UISwipeGestureRecognizer::touchesMoved(UITouch* touch, UIEvent*)
{
    evaluate(touch, false);
}

void UISwipeGestureRecognizer::touchesEnded(UITouch* touch, UIEvent*)
{
    evaluate(touch, true);
}

void UISwipeGestureRecognizer::touchesCancelled(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesCancelled(touch, event);
}

void UISwipeGestureRecognizer::evaluate(UITouch* touch, bool lifted)
{
    if (state() != UIGestureRecognizerStatePossible)
        return;
    CGPoint start = touch->startLocation();
    CGPoint now = touch->locationInView(nullptr);
    double dx = now.x - start.x;
    double dy = now.y - start.y;
    double elapsed = touch->timestamp() - touch->startTimestamp();
    // The whole move must finish within 0.5 seconds; once it takes longer, or the offsets are not
    // finite, it fails.
    if (!std::isfinite(dx) || !std::isfinite(dy) || elapsed > maximumDuration) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }

    // The direction the finger has gone, once it has gone far enough and
    // straight enough to count as a swipe at all.
    unsigned long moved = 0;
    // With dx 60 and dy 20: 60 ≥ 50 and 20 ≤ 30, so it counts as right. With dx 60 and dy 40,
    // neither axis qualifies yet, so evaluation waits.
    if (std::abs(dx) >= minimumDistance && std::abs(dy) <= std::abs(dx) * maximumDeviation)
        moved = dx > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft;
    else if (std::abs(dy) >= minimumDistance && std::abs(dx) <= std::abs(dy) * maximumDeviation)
        moved = dy > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp;

    // A qualifying move in a direction outside the mask fails at once; a lift with no qualifying
    // move fails; otherwise it keeps waiting.
    if (moved && (m_direction & moved))
        setState(UIGestureRecognizerStateEnded);
    else if (moved || lifted)
        setState(UIGestureRecognizerStateFailed);
}
