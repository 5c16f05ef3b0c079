#pragma once

// A slider row: a title on the first line, the slider below it and, when the
// slider shows its value, the value at its right. The row shows the stored
// number of its key, or its default when the key is absent or holds nothing
// a number can be read from (always within the slider's range), and stores
// every change of the slider under its key as a real.

#include "PRXPreferencesSection.h"

#include "platform/uikit/UISlider.h"

class UILabel;

// The row's slider: a slider that can show its value beside it.
class PRXSlider : public UISlider {
    RT_DECLARE_CLASS(PRXSlider)
public:
    static inline const rt::Sel<bool()> sel_showValue { "showValue" };
    static inline const rt::Sel<void(bool)> sel_setShowValue { "setShowValue:" };

    bool showValue() const { return m_showValue; }
    void setShowValue(bool);

    PRXSlider();
    ~PRXSlider() override;

private:
    bool m_showValue { false };
};

class PRXSliderView : public PRXPreferencesSection {
    RT_DECLARE_CLASS(PRXSliderView)
public:
    static inline const rt::Sel<PRXSlider*()> sel_slider { "slider" };

    rt::Object* initWithFrame(CGRect);
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    const std::string& specifier() const { return m_specifier; }
    void setSpecifier(std::string specifier) { m_specifier = std::move(specifier); }
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UILabel* valueLabel() const { return m_valueLabel.get(); }
    PRXSlider* slider() const { return m_slider.get(); }
    // The default.
    void setValue(float);
    void loadValue();
    // Moves the slider as a drag would (to the end of its range at most),
    // storing the change.
    void setValueByUser(float);

    void layoutSubviews();

    PRXSliderView();
    ~PRXSliderView() override;

private:
    void sliderChanged();
    void showCurrentValue();

    std::string m_identifier;
    std::string m_specifier;
    float m_defaultValue { 0 };
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UILabel> m_valueLabel;
    rt::Ref<PRXSlider> m_slider;
};
