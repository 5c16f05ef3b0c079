#pragma once

// TavrinProgressBarView: a small level bar, a translucent track with a
// coloured fill that slides to each new level in 0.2 s. Horizontal bars fill
// from the left, vertical ones from the bottom. The fill is only resized by
// setProgress:, never by layout, so changing the bar's frame takes effect at
// the next level. Main thread only.

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

class TavrinProgressBarView : public UIView {
    RT_DECLARE_CLASS(TavrinProgressBarView)
public:
    static inline const rt::Sel<void(double)> sel_setProgress { "setProgress:" };
    static inline const rt::Sel<void(UIColor*)> sel_setProgressColor { "setProgressColor:" };
    static inline const rt::Sel<rt::Ref<UIColor>()> sel_progressColor { "progressColor" };
    static inline const rt::Sel<rt::Ref<UIView>()> sel_overlayView { "overlayView" };
    static inline const rt::Sel<void(UIView*)> sel_setOverlayView { "setOverlayView:" };
    static inline const rt::Sel<bool()> sel_vertical { "vertical" };
    static inline const rt::Sel<void(bool)> sel_setVertical { "setVertical:" };
    static inline const rt::Sel<rt::Object*(UIColor*)> sel_initWithProgressColor { "initWithProgressColor:" };

    static constexpr const char* className = "TavrinProgressBarView";

    // Modules create the bar by class name: a new instance of the class of
    // that name, then initWithProgressColor: sent to it. Answers null when
    // no such class is loaded.
    static rt::Ref<UIView> createByName(UIColor* color);

    rt::Object* initWithProgressColor(UIColor* color);

    TavrinProgressBarView();
    ~TavrinProgressBarView() override;

    void setProgress(double progress);
    void setProgressColor(UIColor* color);
    rt::Ref<UIColor> progressColor() const { return m_progressColor; }
    rt::Ref<UIView> overlayView() const { return m_overlayView; }
    void setOverlayView(UIView* view) { m_overlayView = rt::Ref<UIView>(view); }
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical) { m_vertical = vertical; }
    void layoutSubviews() { }

private:
    rt::Ref<UIColor> m_progressColor;
    rt::Ref<UIView> m_overlayView;
    bool m_vertical { false };
};
