#pragma once

// A backdrop blurs and tints what lies beneath it in its window.
// transitionToSettings: takes the new settings at once (what settings()
// reads) and fades the drawn backdrop from the old look to the new over
// 0.3 seconds on the run loop's clock.

#include "platform/uikit/UIView.h"

class _UIBackdropView : public UIView {
    RT_DECLARE_CLASS(_UIBackdropView)
public:
    static inline const rt::Sel<rt::Object*(_UIBackdropViewSettings*)> sel_initWithSettings { "initWithSettings:" };
    static inline const rt::Sel<rt::Object*(CGRect, bool, _UIBackdropViewSettings*)> sel_initWithFrame_autosizesToFitSuperview_settings { "initWithFrame:autosizesToFitSuperview:settings:" };
    static inline const rt::Sel<_UIBackdropViewSettings*()> sel_inputSettings { "inputSettings" };
    static inline const rt::Sel<void(_UIBackdropViewSettings*)> sel_transitionToSettings { "transitionToSettings:" };
    static inline const rt::Sel<void(long)> sel_transitionToStyle { "transitionToStyle:" };

    static constexpr double transitionDuration = 0.3;

    // A backdrop with a zero frame; null settings give the dark style.
    static rt::Ref<_UIBackdropView> initWithSettings(_UIBackdropViewSettings*);
    rt::Object* initWithSettingsSelector(_UIBackdropViewSettings*);
    rt::Object* initWithFrameSettings(CGRect, bool autosizesToFitSuperview, _UIBackdropViewSettings*);

    _UIBackdropViewSettings* settings() const { return m_settings.get(); }
    _UIBackdropViewSettings* inputSettings() const { return m_settings.get(); }
    void transitionToSettings(_UIBackdropViewSettings*);
    void transitionToStyle(long style);
    bool isTransitioning() const;

    _UIBackdropView() = default;
    ~_UIBackdropView() override;

protected:
    void fillRenderNode(render::Node&) const override;

private:
    void takeSettings(_UIBackdropViewSettings*);

    rt::Ref<_UIBackdropViewSettings> m_settings;
    // The look being faded out, and when the fade began.
    long m_previousStyle { 0 };
    double m_previousBlurRadius { 0 };
    double m_transitionStart { -1 };
};
