/*
 * Recognises a press held nearly still for a minimum time. A run-loop item is scheduled from the
 * touch's start time, and the gesture begins when that item fires while the touch is still down
 * and the recognizer is still possible. Moving too far before then, or lifting, fails the gesture.
 * After it begins, moves report changes and lifting ends it. Every path that leaves the pending
 * state cancels the item through stopTimer.
 */
#include "platform/uikit/UILongPressGestureRecognizer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

RT_DEFINE_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)
{
    rt::addMethod(cls, sel_minimumPressDuration, &UILongPressGestureRecognizer::minimumPressDuration);
    rt::addMethod(cls, sel_setMinimumPressDuration, &UILongPressGestureRecognizer::setMinimumPressDuration);
    rt::addMethod(cls, sel_allowableMovement, &UILongPressGestureRecognizer::allowableMovement);
    rt::addMethod(cls, sel_setAllowableMovement, &UILongPressGestureRecognizer::setAllowableMovement);
}

// A pending press item keeps its recognizer alive, so none is left here.
UILongPressGestureRecognizer::~UILongPressGestureRecognizer() = default;

rt::Ref<UILongPressGestureRecognizer> UILongPressGestureRecognizer::initWithTarget(rt::Object* target, rt::SEL action)
{
    auto recognizer = create<UILongPressGestureRecognizer>();
    // The base initialiser is called directly on the new object, not through the runtime.
    recognizer->UIGestureRecognizer::initWithTarget(target, action);
    return recognizer;
}

void UILongPressGestureRecognizer::setMinimumPressDuration(double duration)
{
    // A non-finite duration is ignored, and a negative one becomes 0.
    if (std::isfinite(duration))
        m_minimumPressDuration = std::max(0.0, duration);
}

void UILongPressGestureRecognizer::setAllowableMovement(double movement)
{
    if (std::isfinite(movement))
        m_allowableMovement = std::max(0.0, movement);
}

void UILongPressGestureRecognizer::stopTimer()
{
    // Cancelling the pending item also releases the reference it holds to the recognizer.
    if (m_timer)
        NSRunLoop::mainRunLoop()->cancel(m_timer);
    m_timer = 0;
}

void UILongPressGestureRecognizer::touchesBegan(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touch, event);
    // A new touch replaces any earlier pending item.
    stopTimer();
    // The pending item keeps the recognizer alive until it runs or is cancelled.
    rt::Ref<UILongPressGestureRecognizer> self(this);
    // The deadline counts from when the touch started, not from when this method runs.
    m_timer = NSRunLoop::mainRunLoop()->schedule(touch->startTimestamp() + m_minimumPressDuration,
        [self] { self->pressDurationElapsed(); });
}

void UILongPressGestureRecognizer::pressDurationElapsed()
{
    // The item has already run, so there is nothing left to cancel.
    m_timer = 0;
    UITouch* touch = currentTouch();
    // The press begins only if nothing has failed or begun in the meantime and the finger is still
    // down.
    if (state() != UIGestureRecognizerStatePossible || !touch)
        return;
    if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled)
        return;
    setState(UIGestureRecognizerStateBegan);
}

void UILongPressGestureRecognizer::touchesMoved(UITouch* touch, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible) {
        CGPoint start = touch->startLocation();
        CGPoint now = touch->locationInView(nullptr);
        // Written as a negated comparison so that a NaN distance also fails. For example, a move
        // of (6, 8) is exactly 10 points and stays possible, while (6, 9) fails.
        if (!(std::hypot(now.x - start.x, now.y - start.y) <= m_allowableMovement)) {
            stopTimer();
            // The item is cancelled first so that it cannot begin a gesture that has already
            // failed.
            setState(UIGestureRecognizerStateFailed);
        }
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        // A move after the gesture has begun is reported as a change, whatever its distance.
        setState(UIGestureRecognizerStateChanged);
    }
}

void UILongPressGestureRecognizer::touchesEnded(UITouch*, UIEvent*)
{
    stopTimer();
    // A lift after the gesture began ends it, while a lift before the deadline fails it.
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UILongPressGestureRecognizer::touchesCancelled(UITouch* touch, UIEvent* event)
{
    // The pending item is cancelled before the base class handles the cancellation.
    stopTimer();
    UIGestureRecognizer::touchesCancelled(touch, event);
}

void UILongPressGestureRecognizer::reset()
{
    stopTimer();
    UIGestureRecognizer::reset();
}
