#pragma once

// A swipe: a quick move of at least `minimumDistance` points, mostly along
// one of the configured directions. Recognised (once) as soon as the move
// qualifies, or on lift.

#include "platform/uikit/UIGestureRecognizer.h"

enum UISwipeGestureRecognizerDirection : unsigned long {
    UISwipeGestureRecognizerDirectionRight = 1 << 0,
    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
    UISwipeGestureRecognizerDirectionUp = 1 << 2,
    UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
    RT_DECLARE_CLASS(UISwipeGestureRecognizer)
public:
    static inline const rt::Sel<unsigned long()> sel_direction { "direction" };
    static inline const rt::Sel<void(unsigned long)> sel_setDirection { "setDirection:" };

    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;
    // The move may stray across its direction by at most this share of its length.
    static constexpr double maximumDeviation = 0.5;

    UISwipeGestureRecognizer() = default;
    ~UISwipeGestureRecognizer() override;

    static rt::Ref<UISwipeGestureRecognizer> initWithTarget(rt::Object* target, rt::SEL action);

    unsigned long direction() const { return m_direction; }
    void setDirection(unsigned long direction) { m_direction = direction; }

    void touchesBegan(UITouch*, UIEvent*) override;
    void touchesMoved(UITouch*, UIEvent*) override;
    void touchesEnded(UITouch*, UIEvent*) override;
    void touchesCancelled(UITouch*, UIEvent*) override;

private:
    // Recognises, fails or waits, from the move so far.
    void evaluate(UITouch*, bool lifted);

    unsigned long m_direction { UISwipeGestureRecognizerDirectionRight };
};
