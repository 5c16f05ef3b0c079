/*
 * Registers the tap-count accessors and counts taps across successive touches, ending once the
 * required number is reached. Every touch must lift within allowableMovement of where it went
 * down, or the gesture fails. touchesBegan restarts the count when a touch comes too late or too
 * far from the previous tap; the recorded time and location of that tap are shared between the
 * handlers. reset clears the count for the next gesture.
 */
#include "platform/uikit/UITapGestureRecognizer.h"

#include "platform/uikit/UITouch.h"

#include <cmath>

RT_DEFINE_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
{
    rt::addMethod(cls, sel_numberOfTapsRequired, &UITapGestureRecognizer::numberOfTapsRequired);
    rt::addMethod(cls, sel_setNumberOfTapsRequired, &UITapGestureRecognizer::setNumberOfTapsRequired);
    rt::addMethod(cls, sel_numberOfTouchesRequired, &UITapGestureRecognizer::numberOfTouchesRequired);
}

UITapGestureRecognizer::~UITapGestureRecognizer() = default;

rt::Ref<UITapGestureRecognizer> UITapGestureRecognizer::initWithTarget(rt::Object* target, rt::SEL action)
{
    auto recognizer = create<UITapGestureRecognizer>();
    recognizer->UIGestureRecognizer::initWithTarget(target, action);
    return recognizer;
}

static double distanceBetween(CGPoint a, CGPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool UITapGestureRecognizer::movedTooFar(UITouch* touch) const
{
    // The negated comparison makes a NaN distance count as moved too far.
    return !(distanceBetween(touch->locationInView(nullptr), touch->startLocation()) <= allowableMovement);
}

void UITapGestureRecognizer::touchesBegan(UITouch* touch, UIEvent* event)
{
    // After the base bookkeeping, the new touch's start is compared with the previous tap's start;
    // a NaN distance also restarts the count.
    UIGestureRecognizer::touchesBegan(touch, event);
    // A late or distant touch starts a new sequence rather than continuing one.
    if (m_taps > 0
        && (touch->timestamp() - m_lastTapTime > maximumTapInterval
            || !(distanceBetween(touch->startLocation(), m_lastTapLocation) <= maximumTapDistance)))
        m_taps = 0;
}

void UITapGestureRecognizer::touchesMoved(UITouch* touch, UIEvent*)
{
    // Movement only matters while the gesture is still possible; once failed or ended, nothing
    // changes.
    if (state() == UIGestureRecognizerStatePossible && movedTooFar(touch))
        setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesEnded(UITouch* touch, UIEvent*)
{
    if (state() != UIGestureRecognizerStatePossible)
        return;
    if (movedTooFar(touch)) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // With two taps required, the first lift sets the count to 1 and stays Possible; a second tap
    // in time and in range makes it 2 and ends.
    ++m_taps;
    m_lastTapTime = touch->timestamp();
    // The tap's start point is recorded, not where it lifted, matching how touchesBegan measures
    // the next touch.
    m_lastTapLocation = touch->startLocation();
    if (m_taps >= m_tapsRequired)
        setState(UIGestureRecognizerStateEnded);
}

void UITapGestureRecognizer::touchesCancelled(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesCancelled(touch, event);
}

void UITapGestureRecognizer::reset()
{
    UIGestureRecognizer::reset();
    // The count is cleared after the base reset, so the next gesture starts from zero taps.
    m_taps = 0;
}
