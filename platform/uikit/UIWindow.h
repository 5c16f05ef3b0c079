#pragma once

// Windows. A window is a root view with a level; windows are drawn and hit
// tested in level order (creation order among equal levels), and are seen
// when not hidden. A window starts hidden, as on the platform, until
// makeKeyAndVisible or setHidden:false. A visible window is kept alive by
// the window list, the way the application keeps its windows.
//
// Main thread only.

#include "platform/uikit/UIView.h"

#include <vector>

inline constexpr double UIWindowLevelNormal = 0.0;
inline constexpr double UIWindowLevelStatusBar = 1000.0;
inline constexpr double UIWindowLevelAlert = 2000.0;

class UIWindow : public UIView {
    RT_DECLARE_CLASS(UIWindow)
public:
    static inline const rt::Sel<double()> sel_windowLevel { "windowLevel" };
    static inline const rt::Sel<void(double)> sel_setWindowLevel { "setWindowLevel:" };
    static inline const rt::Sel<UIViewController*()> sel_rootViewController { "rootViewController" };
    static inline const rt::Sel<void(UIViewController*)> sel_setRootViewController { "setRootViewController:" };
    static inline const rt::Sel<void()> sel_makeKeyAndVisible { "makeKeyAndVisible" };
    static inline const rt::Sel<void()> sel_makeKeyWindow { "makeKeyWindow" };
    static inline const rt::Sel<bool()> sel_isKeyWindow { "isKeyWindow" };
    static inline const rt::Sel<UIWindow*()> sel_keyWindow { "keyWindow" };

    // "init" gives a window the size of the main screen.
    rt::Object* init();

    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double);
    UIViewController* rootViewController() const { return m_rootViewController.get(); }
    // The controller's view replaces the previous root view and fills the window.
    void setRootViewController(UIViewController*);
    // Makes the window key and shows it (setHidden:false through the runtime).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return !isHidden(); }

    // Every existing window, by level, then creation order.
    static std::vector<UIWindow*> allWindows();
    // The visible ones, in the same order.
    static std::vector<UIWindow*> visibleWindows();
    static UIWindow* keyWindow();

    void setHidden(bool);
    UIResponder* nextResponder() const;

    UIWindow();
    ~UIWindow() override;

private:
    double m_windowLevel { UIWindowLevelNormal };
    rt::Ref<UIViewController> m_rootViewController;
    uint64_t m_serial { 0 };
};
