#pragma once

// A tap: the finger lifts within a short distance of where it went down.

#include "platform/uikit/UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
    RT_DECLARE_CLASS(UITapGestureRecognizer)
public:
    static inline const rt::Sel<unsigned long()> sel_numberOfTapsRequired { "numberOfTapsRequired" };
    static inline const rt::Sel<void(unsigned long)> sel_setNumberOfTapsRequired { "setNumberOfTapsRequired:" };
    static inline const rt::Sel<unsigned long()> sel_numberOfTouchesRequired { "numberOfTouchesRequired" };

    // How far the finger may wander, in points, and still tap.
    static constexpr double allowableMovement = 10;
    // Taps of a multi-tap must follow each other within this time and distance.
    static constexpr double maximumTapInterval = 0.35;
    static constexpr double maximumTapDistance = 45;

    UITapGestureRecognizer() = default;
    ~UITapGestureRecognizer() override;

    static rt::Ref<UITapGestureRecognizer> initWithTarget(rt::Object* target, rt::SEL action);

    unsigned long numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(unsigned long taps) { m_tapsRequired = taps ? taps : 1; }
    unsigned long numberOfTouchesRequired() const { return 1; }

    void touchesBegan(UITouch*, UIEvent*) override;
    void touchesMoved(UITouch*, UIEvent*) override;
    void touchesEnded(UITouch*, UIEvent*) override;
    void touchesCancelled(UITouch*, UIEvent*) override;
    void reset() override;

private:
    bool movedTooFar(UITouch*) const;

    unsigned long m_tapsRequired { 1 };
    unsigned long m_taps { 0 };
    double m_lastTapTime { 0 };
    CGPoint m_lastTapLocation {};
};
