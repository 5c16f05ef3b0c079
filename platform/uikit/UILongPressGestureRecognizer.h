#pragma once

// A long press: the finger stays down, nearly still, for the minimum press
// duration. The gesture begins at that moment on the run loop's clock (not at
// the next touch event), reports movement as changes and ends on lift.

#include "platform/uikit/UIGestureRecognizer.h"

#include <cstdint>

class UILongPressGestureRecognizer : public UIGestureRecognizer {
    RT_DECLARE_CLASS(UILongPressGestureRecognizer)
public:
    static inline const rt::Sel<double()> sel_minimumPressDuration { "minimumPressDuration" };
    static inline const rt::Sel<void(double)> sel_setMinimumPressDuration { "setMinimumPressDuration:" };
    static inline const rt::Sel<double()> sel_allowableMovement { "allowableMovement" };
    static inline const rt::Sel<void(double)> sel_setAllowableMovement { "setAllowableMovement:" };

    UILongPressGestureRecognizer() = default;
    ~UILongPressGestureRecognizer() override;

    static rt::Ref<UILongPressGestureRecognizer> initWithTarget(rt::Object* target, rt::SEL action);

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double);
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double);

    void touchesBegan(UITouch*, UIEvent*) override;
    void touchesMoved(UITouch*, UIEvent*) override;
    void touchesEnded(UITouch*, UIEvent*) override;
    void touchesCancelled(UITouch*, UIEvent*) override;
    void reset() override;

private:
    void pressDurationElapsed();
    void stopTimer();

    double m_minimumPressDuration { 0.5 };
    double m_allowableMovement { 10 };
    // The run-loop item that begins the gesture; 0 when none is pending.
    uint64_t m_timer { 0 };
};
