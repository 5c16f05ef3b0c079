#pragma once

// The control centre: a dimmed full-screen window above the applications
// with a status bar of its own (CCUIStatusBar holding a status bar of the
// running generation), which keeps its clock.
//
// And the view that holds a status bar over an application turned to
// another orientation than the interface (_SBOrientationTransformedContentView).

#include "platform/springboard/StatusBar.h"
#include "platform/uikit/UIWindow.h"

class CCUIStatusBar : public UIView {
    RT_DECLARE_CLASS(CCUIStatusBar)
public:
    static rt::Ref<CCUIStatusBar> statusBarWithFrame(CGRect frame);
    UIStatusBar_Base* statusBar() const { return m_statusBar.get(); }

    CCUIStatusBar() = default;
    ~CCUIStatusBar() override;

private:
    rt::Ref<UIStatusBar_Base> m_statusBar;
};

class SBControlCenterWindow : public UIWindow {
    RT_DECLARE_CLASS(SBControlCenterWindow)
public:
    static rt::Ref<SBControlCenterWindow> controlCenterWindow();
    CCUIStatusBar* controlCenterStatusBar() const { return m_statusBar.get(); }

    SBControlCenterWindow() = default;
    ~SBControlCenterWindow() override;

private:
    rt::Ref<CCUIStatusBar> m_statusBar;
};

class _SBOrientationTransformedContentView : public UIView {
    RT_DECLARE_CLASS(_SBOrientationTransformedContentView)
public:
    // The content view with a status bar in it: content view -> holder -> status bar.
    static rt::Ref<_SBOrientationTransformedContentView> contentViewWithStatusBar();
    UIStatusBar_Base* statusBar() const { return m_statusBar.get(); }

    _SBOrientationTransformedContentView() = default;
    ~_SBOrientationTransformedContentView() override;

private:
    rt::Ref<UIStatusBar_Base> m_statusBar;
};
