#pragma once

// Sliders: a thumb on a track between a minimum and a maximum value. The
// finger has to go down on the thumb; dragging then moves the value with the
// finger (keeping where on the thumb it was caught) and sends value-changed
// for every change, or once on lift when the slider is not continuous.
// Values set from code are clamped to the range and send nothing.

#include "platform/uikit/UIControl.h"

class UISlider : public UIControl {
    RT_DECLARE_CLASS(UISlider)
public:
    static inline const rt::Sel<float()> sel_value { "value" };
    static inline const rt::Sel<void(float)> sel_setValue { "setValue:" };
    static inline const rt::Sel<void(float, bool)> sel_setValue_animated { "setValue:animated:" };
    static inline const rt::Sel<float()> sel_minimumValue { "minimumValue" };
    static inline const rt::Sel<void(float)> sel_setMinimumValue { "setMinimumValue:" };
    static inline const rt::Sel<float()> sel_maximumValue { "maximumValue" };
    static inline const rt::Sel<void(float)> sel_setMaximumValue { "setMaximumValue:" };
    static inline const rt::Sel<bool()> sel_isContinuous { "isContinuous" };
    static inline const rt::Sel<void(bool)> sel_setContinuous { "setContinuous:" };
    static inline const rt::Sel<UIColor*()> sel_minimumTrackTintColor { "minimumTrackTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setMinimumTrackTintColor { "setMinimumTrackTintColor:" };
    static inline const rt::Sel<UIColor*()> sel_maximumTrackTintColor { "maximumTrackTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setMaximumTrackTintColor { "setMaximumTrackTintColor:" };
    static inline const rt::Sel<UIColor*()> sel_thumbTintColor { "thumbTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setThumbTintColor { "setThumbTintColor:" };

    static constexpr double thumbDiameter = 28;
    static constexpr double defaultHeight = 31;
    // How far outside the thumb a touch may start and still catch it.
    static constexpr double thumbSlop = 10;

    float value() const { return m_value; }
    void setValue(float value) { setValue(value, false); }
    void setValue(float value, bool animated);
    float minimumValue() const { return m_minimumValue; }
    // Moving an end of the range past the other moves that one too.
    void setMinimumValue(float);
    float maximumValue() const { return m_maximumValue; }
    void setMaximumValue(float);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    UIColor* minimumTrackTintColor() const { return m_minimumTrackTint.get(); }
    void setMinimumTrackTintColor(UIColor*);
    UIColor* maximumTrackTintColor() const { return m_maximumTrackTint.get(); }
    void setMaximumTrackTintColor(UIColor*);
    UIColor* thumbTintColor() const { return m_thumbTint.get(); }
    void setThumbTintColor(UIColor*);

    // The thumb's frame for the current value, in the slider's space.
    CGRect thumbRect() const;

    CGSize sizeThatFits(CGSize) const;

    UISlider();
    ~UISlider() override;

protected:
    bool beginTracking(UITouch*, UIEvent*) override;
    bool continueTracking(UITouch*, UIEvent*) override;
    void endTracking(UITouch*, UIEvent*) override;
    bool allowsAncestorRecognizer(UIGestureRecognizer*) const override;
    void fillRenderNode(render::Node&) const override;

private:
    // The thumb centre's horizontal range.
    double trackStart() const;
    double trackLength() const;
    float valueForThumbCenter(double x) const;
    // Moves to a value under the finger; answers whether it changed.
    bool trackTo(UITouch*);

    float m_value { 0 };
    float m_minimumValue { 0 };
    float m_maximumValue { 1 };
    bool m_continuous { true };
    rt::Ref<UIColor> m_minimumTrackTint;
    rt::Ref<UIColor> m_maximumTrackTint;
    rt::Ref<UIColor> m_thumbTint;
    double m_grabOffset { 0 };
    float m_valueAtTouchDown { 0 };
};
