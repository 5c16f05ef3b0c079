#pragma once

// Visual effect views. An effect view applies its effect to what lies
// beneath it (a blur) or to its content (vibrancy), and holds that content in
// its contentView, which always covers its bounds. The effect may be changed
// or removed at any time; without one the view draws nothing of its own.
//
// UIVisualEffect is the abstract effect; UIBlurEffect blurs (dark or light)
// and UIVibrancyEffect lets the content take its colour from the blur
// beneath. Effects are immutable.
//
// Main thread only.

#include "platform/uikit/UIView.h"

enum UIBlurEffectStyle : long {
    UIBlurEffectStyleExtraLight = 0,
    UIBlurEffectStyleLight = 1,
    UIBlurEffectStyleDark = 2,
};

class UIVisualEffect : public NSObject {
    RT_DECLARE_CLASS(UIVisualEffect)
public:
    UIVisualEffect() = default;
    ~UIVisualEffect() override;
};

class UIBlurEffect : public UIVisualEffect {
    RT_DECLARE_CLASS(UIBlurEffect)
public:
    static inline const rt::Sel<rt::Ref<UIBlurEffect>(long)> sel_effectWithStyle { "effectWithStyle:" };

    static rt::Ref<UIBlurEffect> effectWithStyle(long style);
    long style() const { return m_style; }

    UIBlurEffect() = default;
    ~UIBlurEffect() override;

private:
    long m_style { UIBlurEffectStyleLight };
};

class UIVibrancyEffect : public UIVisualEffect {
    RT_DECLARE_CLASS(UIVibrancyEffect)
public:
    static inline const rt::Sel<rt::Ref<UIVibrancyEffect>(UIBlurEffect*)> sel_effectForBlurEffect { "effectForBlurEffect:" };

    static rt::Ref<UIVibrancyEffect> effectForBlurEffect(UIBlurEffect*);
    UIBlurEffect* blurEffect() const { return m_blurEffect.get(); }

    UIVibrancyEffect() = default;
    ~UIVibrancyEffect() override;

private:
    rt::Ref<UIBlurEffect> m_blurEffect;
};

class UIVisualEffectView : public UIView {
    RT_DECLARE_CLASS(UIVisualEffectView)
public:
    static inline const rt::Sel<rt::Object*(UIVisualEffect*)> sel_initWithEffect { "initWithEffect:" };
    static inline const rt::Sel<UIView*()> sel_contentView { "contentView" };
    static inline const rt::Sel<UIVisualEffect*()> sel_effect { "effect" };
    static inline const rt::Sel<void(UIVisualEffect*)> sel_setEffect { "setEffect:" };

    // A view with a zero frame and the effect (null: none).
    static rt::Ref<UIVisualEffectView> initWithEffect(UIVisualEffect*);
    rt::Object* initWithEffectSelector(UIVisualEffect*);

    UIView* contentView() const { return m_contentView.get(); }
    UIVisualEffect* effect() const { return m_effect.get(); }
    void setEffect(UIVisualEffect*);
    void layoutSubviews();

    UIVisualEffectView();
    ~UIVisualEffectView() override;

protected:
    void fillRenderNode(render::Node&) const override;
    void boundsSizeChanged(CGSize oldSize) override;

private:
    rt::Ref<UIView> m_contentView;
    rt::Ref<UIVisualEffect> m_effect;
};
