#pragma once

// The status bars of both generations, as every process draws them.
//
//   below 13.0   UIStatusBar        -> container view -> UIStatusBarForegroundView  -> items
//   from 13.0    UIStatusBar_Modern -> _UIStatusBar   -> _UIStatusBarForegroundView -> items
//
// The items are the time at the left, then the signal, wifi and battery at
// the right (UIStatusBarItemView), in that subview order; the foreground view
// places them at each layout pass. During a call or a screen recording the
// system's capsule (_UIStatusBarPillView) joins them in the foreground view.
// A status bar takes style requests (requestStyle:, 1 light content, 3 dark
// content) and colours its items by them; it lays its items out again when
// an item changes (the minute, the battery). The modern status bar hands
// battery-charging updates to its split visual provider. A status-bar
// override (StatusBarOverrides.h) takes the place of the device's values in
// every status bar of the process.
//
// Everything the system may replace is sent through the runtime. Main thread only.

#include "platform/springboard/StatusBarForegroundView.h"
#include "platform/springboard/StatusBarItemView.h"
#include "platform/springboard/_UIStatusBarPillView.h"
#include "platform/springboard/_UIStatusBarVisualProvider_Split.h"
#include "platform/uikit/UIView.h"

#include <vector>

class UIStatusBar_Base : public UIView {
    RT_DECLARE_CLASS(UIStatusBar_Base)
public:
    static inline const rt::Sel<void(long)> sel_requestStyle { "requestStyle:" };
    static inline const rt::Sel<long()> sel__requestStyle { "_requestStyle" };

    // The status bar of the running system's generation, with its items.
    static rt::Ref<UIStatusBar_Base> statusBarForCurrentSystem(CGRect frame);
    // 12: the older status bar; anything else: the modern one.
    static rt::Ref<UIStatusBar_Base> statusBarOfGeneration(int generation, CGRect frame);

    void requestStyle(long style);
    long requestedStyle() const { return m_style; }
    // 12 or 13.
    virtual int generation() const;

    UIView* foregroundView() const { return m_foregroundView.get(); }
    std::vector<UIStatusBarItemView*> items() const;
    UIStatusBarItemView* item(UIStatusBarItemView::Kind) const;

    // Shows the device's time and keeps it current, minute by minute.
    void startClock();
    // Sets the time item's text and lays the items out again.
    void updateTime();

    // The call capsule: placed with setFrame:, then laid out.
    void setCapsuleShown(bool);
    UIView* capsule() const { return m_capsule.get(); }

    // The battery's charging state changed.
    virtual void setBatteryCharging(bool);
    // Shows the device's charging state, unless an override shows another.
    void showBatteryCharging(bool);

    // Shows the override's values, or the device's where it sets none.
    void showOverrides();
    static void showOverridesInEveryStatusBar();

    UIStatusBar_Base() = default;
    ~UIStatusBar_Base() override;

protected:
    void build(rt::Class* containerClass, rt::Class* foregroundClass);

    rt::Ref<UIView> m_foregroundView;
    rt::Ref<UIView> m_capsule;
    long m_style { 0 };
    bool m_deviceCharging { false };
};

class UIStatusBar_Modern : public UIStatusBar_Base {
    RT_DECLARE_CLASS(UIStatusBar_Modern)
public:
    int generation() const override { return 13; }
    void setBatteryCharging(bool) override;
    _UIStatusBarVisualProvider_Split* visualProvider() const { return m_visualProvider.get(); }

    UIStatusBar_Modern();
    ~UIStatusBar_Modern() override;

private:
    friend class UIStatusBar_Base;
    rt::Ref<_UIStatusBarVisualProvider_Split> m_visualProvider;
};

class UIStatusBar : public UIStatusBar_Base {
    RT_DECLARE_CLASS(UIStatusBar)
public:
    int generation() const override { return 12; }

    UIStatusBar() = default;
    ~UIStatusBar() override;
};

// The modern status bar's own view, between it and its foreground view.
class _UIStatusBar : public UIView {
    RT_DECLARE_CLASS(_UIStatusBar)
public:
    _UIStatusBar() = default;
    ~_UIStatusBar() override;
};



