/*
 * Turns raw touches into a pan. It stays possible until the finger is more than hysteresis points
 * from where it went down, then reports Changed on each move and Ended at the lift, or Failed if
 * it never began. Every touch is sampled in window coordinates so velocity can average the last
 * tenth of a second.
 */
#include "platform/uikit/UIScrollViewPanGestureRecognizer.h"

#include "platform/uikit/UITouch.h"

#include <cmath>

RT_DEFINE_CLASS(UIScrollViewPanGestureRecognizer, UIGestureRecognizer) { }

UIScrollViewPanGestureRecognizer::~UIScrollViewPanGestureRecognizer() = default;

namespace {

// The moves that count towards the velocity at the lift.
constexpr double velocityWindow = 0.1;

}

rt::Ref<UIScrollViewPanGestureRecognizer> UIScrollViewPanGestureRecognizer::initWithTarget(rt::Object* target, rt::SEL action)
{
    auto recognizer = create<UIScrollViewPanGestureRecognizer>();
    recognizer->UIGestureRecognizer::initWithTarget(target, action);
    return recognizer;
}

void UIScrollViewPanGestureRecognizer::record(UITouch* touch)
{
    m_samples.push_back({ touch->timestamp(), touch->locationInView(nullptr) });
    // Drops the oldest samples while the span exceeds 0.1 s, but keeps at least two so a slow last
    // move still yields a velocity.
    while (m_samples.size() > 2 && m_samples.back().time - m_samples.front().time > velocityWindow)
        m_samples.pop_front();
}

void UIScrollViewPanGestureRecognizer::touchesBegan(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touch, event);
    m_start = touch->locationInView(nullptr);
    m_samples.clear();
    record(touch);
}

void UIScrollViewPanGestureRecognizer::touchesMoved(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesMoved(touch, event);
    record(touch);
    if (state() == UIGestureRecognizerStatePossible) {
        CGPoint moved = translation();
        // Strictly more: a move of (6, 8) is exactly 10 points and does not begin the pan.
        if (std::hypot(moved.x, moved.y) > hysteresis)
            setState(UIGestureRecognizerStateBegan);
        return;
    }
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateChanged);
}

void UIScrollViewPanGestureRecognizer::touchesEnded(UITouch* touch, UIEvent* event)
{
    UIGestureRecognizer::touchesEnded(touch, event);
    record(touch);
    // A lift before the pan began fails it, leaving the touch to act as a tap.
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else
        setState(UIGestureRecognizerStateFailed);
}

void UIScrollViewPanGestureRecognizer::reset()
{
    UIGestureRecognizer::reset();
    m_samples.clear();
}

CGPoint UIScrollViewPanGestureRecognizer::translation() const
{
    UITouch* touch = currentTouch();
    // Without a current touch the translation is zero.
    if (!touch)
        return {};
    CGPoint now = touch->locationInView(nullptr);
    return { now.x - m_start.x, now.y - m_start.y };
}

CGPoint UIScrollViewPanGestureRecognizer::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    double elapsed = last.time - first.time;
    if (!(elapsed > 0))
        return {};
    // The average from the first to the last sample in the window: 30 points in 0.05 s gives 600
    // points a second.
    return { (last.location.x - first.location.x) / elapsed, (last.location.y - first.location.y) / elapsed };
}
