#pragma once

// Switches: on or off. A tap that lifts inside the switch flips it and sends
// value-changed; setting it from code sends nothing. The switch has the
// platform's fixed size, 51 by 31 points, whatever frame it is created with.

#include "platform/uikit/UIControl.h"

class UISwitch : public UIControl {
    RT_DECLARE_CLASS(UISwitch)
public:
    static inline const rt::Sel<bool()> sel_isOn { "isOn" };
    static inline const rt::Sel<void(bool)> sel_setOn { "setOn:" };
    static inline const rt::Sel<void(bool, bool)> sel_setOn_animated { "setOn:animated:" };
    static inline const rt::Sel<UIColor*()> sel_onTintColor { "onTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setOnTintColor { "setOnTintColor:" };
    static inline const rt::Sel<UIColor*()> sel_thumbTintColor { "thumbTintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setThumbTintColor { "setThumbTintColor:" };

    static constexpr CGSize size { 51, 31 };

    bool isOn() const { return m_on; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    UIColor* onTintColor() const { return m_onTint.get(); }
    void setOnTintColor(UIColor*);
    UIColor* thumbTintColor() const { return m_thumbTint.get(); }
    void setThumbTintColor(UIColor*);

    rt::Object* initWithFrame(CGRect frame);
    CGSize sizeThatFits(CGSize) const;

    UISwitch();
    ~UISwitch() override;

protected:
    void endTracking(UITouch*, UIEvent*) override;
    bool allowsAncestorRecognizer(UIGestureRecognizer*) const override;
    void fillRenderNode(render::Node&) const override;

private:
    bool m_on { false };
    rt::Ref<UIColor> m_onTint;
    rt::Ref<UIColor> m_thumbTint;
};
