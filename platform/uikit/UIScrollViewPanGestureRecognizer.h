#pragma once

// The pan of a scroll view: it begins once the finger has moved more than a
// few points from where it went down (so a tap on a row stays a tap), then
// follows the finger, and tells the velocity of the last moves when it lifts.

#include "platform/uikit/UIGestureRecognizer.h"

#include <deque>

class UIScrollViewPanGestureRecognizer : public UIGestureRecognizer {
    RT_DECLARE_CLASS(UIScrollViewPanGestureRecognizer)
public:
    // How far the finger moves before the pan begins, in points.
    static constexpr double hysteresis = 10;

    static rt::Ref<UIScrollViewPanGestureRecognizer> initWithTarget(rt::Object* target, rt::SEL action);

    // How far the finger has moved since it went down, in window points.
    CGPoint translation() const;
    // Points per second over the last tenth of a second of moves; zero when
    // no time passed between them.
    CGPoint velocity() const;

    void touchesBegan(UITouch*, UIEvent*) override;
    void touchesMoved(UITouch*, UIEvent*) override;
    void touchesEnded(UITouch*, UIEvent*) override;
    void reset() override;

    UIScrollViewPanGestureRecognizer() = default;
    ~UIScrollViewPanGestureRecognizer() override;

private:
    struct Sample {
        double time;
        CGPoint location;
    };
    void record(UITouch*);

    CGPoint m_start {};
    std::deque<Sample> m_samples;
};
