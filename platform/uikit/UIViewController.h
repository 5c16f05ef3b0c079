#pragma once

// View controllers. The view is created on first use: loadView (which makes
// a plain view the size of the screen unless overridden), then viewDidLoad,
// both sent through the runtime. The controller of a window's root view and
// the child controllers whose views are inside it get viewWillAppear: when the
// window becomes visible and viewDidAppear: at the next commit (and the
// disappear pair when it is hidden); a controller that is not a child gets no
// appearance calls when its view is merely added somewhere. Layout callbacks
// come with every layout pass of the view (see UIView.h).
//
// Main thread only.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/UIResponder.h"

#include <vector>

class UIViewController : public UIResponder {
    RT_DECLARE_CLASS(UIViewController)
public:
    static inline const rt::Sel<UIView*()> sel_view { "view" };
    static inline const rt::Sel<void(UIView*)> sel_setView { "setView:" };
    static inline const rt::Sel<bool()> sel_isViewLoaded { "isViewLoaded" };
    static inline const rt::Sel<void()> sel_loadView { "loadView" };
    static inline const rt::Sel<void()> sel_viewDidLoad { "viewDidLoad" };
    static inline const rt::Sel<void(bool)> sel_viewWillAppear { "viewWillAppear:" };
    static inline const rt::Sel<void(bool)> sel_viewDidAppear { "viewDidAppear:" };
    static inline const rt::Sel<void(bool)> sel_viewWillDisappear { "viewWillDisappear:" };
    static inline const rt::Sel<void(bool)> sel_viewDidDisappear { "viewDidDisappear:" };
    static inline const rt::Sel<void()> sel_viewWillLayoutSubviews { "viewWillLayoutSubviews" };
    static inline const rt::Sel<void()> sel_viewDidLayoutSubviews { "viewDidLayoutSubviews" };
    static inline const rt::Sel<void(UIViewController*)> sel_addChildViewController { "addChildViewController:" };
    static inline const rt::Sel<void()> sel_removeFromParentViewController { "removeFromParentViewController" };
    static inline const rt::Sel<void(UIViewController*)> sel_willMoveToParentViewController { "willMoveToParentViewController:" };
    static inline const rt::Sel<void(UIViewController*)> sel_didMoveToParentViewController { "didMoveToParentViewController:" };
    static inline const rt::Sel<UIViewController*()> sel_parentViewController { "parentViewController" };
    static inline const rt::Sel<std::vector<rt::Ref<UIViewController>>()> sel_childViewControllers { "childViewControllers" };

    // Loads the view on first use.
    UIView* view();
    bool isViewLoaded() const { return static_cast<bool>(m_view); }
    // Takes the view; the previous view is no longer this controller's.
    void setView(UIView*);

    void loadView();
    void viewDidLoad() { }
    void viewWillAppear(bool) { }
    void viewDidAppear(bool) { }
    void viewWillDisappear(bool) { }
    void viewDidDisappear(bool) { }
    void viewWillLayoutSubviews() { }
    void viewDidLayoutSubviews() { }

    // Sends willMoveToParentViewController: with the parent, as the platform does.
    void addChildViewController(UIViewController*);
    // Sends didMoveToParentViewController: with null.
    void removeFromParentViewController();
    void willMoveToParentViewController(UIViewController*) { }
    void didMoveToParentViewController(UIViewController*) { }
    UIViewController* parentViewController() const { return m_parent.get(); }
    const std::vector<rt::Ref<UIViewController>>& childViewControllers() const { return m_children; }

    // True between viewWillAppear: and viewWillDisappear:.
    bool isAppearing() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }

    UIResponder* nextResponder() const;

    UIViewController() = default;
    ~UIViewController() override;

private:
    friend class UIView;
    friend class UIWindow;
    friend class platform::LayoutEngine;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

    rt::Ref<UIView> m_view;
    rt::Weak<UIViewController> m_parent;
    std::vector<rt::Ref<UIViewController>> m_children;
    Appearance m_appearance { Appearance::Disappeared };
    bool m_appearanceAnimated { false };
    bool m_loadingView { false };
};
