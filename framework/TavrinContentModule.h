#pragma once

// TavrinContentModule: the base class of every module's pill view controller.
//
// It gives each pill a blurred backdrop in the configured style, the capsule
// shape, a tap that chooses the pill (in the selection mode) or opens the
// module's platter, a refresh whenever the container asks the active pill to
// refresh, and dark/light switching with the status bar. Subclasses override
// the messages below by registering their own implementations; the host
// always sends them through the runtime. Main thread only.

#include "platform/uikit/UIViewController.h"

#include <string>

class _UIBackdropView;
class _UIBackdropViewSettings;

// The "backgroundStyle" setting (a tavrin::BackgroundStyle) as read by the
// most recent pill view controller. Shared by every module of a process.
extern "C" __attribute__((visibility("default"))) int backgroundStyle;

class TavrinContentModule : public UIViewController {
    RT_DECLARE_CLASS(TavrinContentModule)
public:
    static inline const rt::Sel<void()> sel_tapGestureFired { "tapGestureFired" };
    static inline const rt::Sel<void()> sel_didBecomeActive { "didBecomeActive" };
    static inline const rt::Sel<void()> sel_didResignActive { "didResignActive" };
    static inline const rt::Sel<bool()> sel_hasExpandableContent { "hasExpandableContent" };
    static inline const rt::Sel<bool()> sel_userSelectable { "userSelectable" };
    static inline const rt::Sel<double()> sel_expandedContentHeight { "expandedContentHeight" };
    static inline const rt::Sel<void()> sel_pillDataNotificationFired { "pillDataNotificationFired" };
    static inline const rt::Sel<void()> sel_applyStatusBarStyleNotification { "applyStatusBarStyleNotification" };
    static inline const rt::Sel<void(bool)> sel_setDarkModeEnabled { "setDarkModeEnabled:" };
    static inline const rt::Sel<void()> sel_updatePillData { "updatePillData" };
    static inline const rt::Sel<std::string()> sel_identifier { "identifier" };
    static inline const rt::Sel<void(std::string)> sel_setIdentifier { "setIdentifier:" };
    static inline const rt::Sel<bool()> sel_active { "active" };
    static inline const rt::Sel<rt::Ref<UIViewController>()> sel_platterViewController { "platterViewController" };
    static inline const rt::Sel<rt::Ref<_UIBackdropView>()> sel_pillBackdropView { "pillBackdropView" };

    TavrinContentModule();
    ~TavrinContentModule() override;

    rt::Object* init();
    void viewDidLayoutSubviews();
    void tapGestureFired();
    void didBecomeActive() { m_active = true; }
    void didResignActive() { m_active = false; }
    bool hasExpandableContent() const { return false; }
    bool userSelectable() const { return true; }
    double expandedContentHeight() const { return 100.0; }
    void pillDataNotificationFired();
    void applyStatusBarStyleNotification();
    void setDarkModeEnabled(bool enabled);
    void updatePillData() { }

    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    bool active() const { return m_active; }
    rt::Ref<UIViewController> platterViewController() const { return m_platterViewController; }
    void setPlatterViewController(rt::Ref<UIViewController> controller) { m_platterViewController = std::move(controller); }
    rt::Ref<_UIBackdropView> pillBackdropView() const;

    // Backdrop settings as every pill and platter builds them: the style at
    // graphics quality 100 with a 22-point blur.
    static rt::Ref<_UIBackdropViewSettings> backdropSettings(long style);

private:
    rt::Ref<UIViewController> m_platterViewController;
    rt::Ref<_UIBackdropView> m_pillBackdropView;
    std::string m_identifier;
    bool m_active { false };
};
