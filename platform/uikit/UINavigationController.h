#pragma once

// Navigation: a stack of view controllers under a navigation bar. The top
// controller's view fills the space below the bar; pushing a controller
// shows it, the bar's back button (or popViewControllerAnimated:) goes back
// to the one below. The root controller cannot be popped.
//
// Animated, a push slides the new view in from the right edge over
// transitionDuration while the one below moves a part of the width to the
// left (transitionParallax), and a pop does the reverse, on the run loop's
// clock. The stack (topViewController) changes at once; the view that left
// is taken out when its slide is over. The controller that comes on top gets
// viewWillAppear: and, when its slide is over, viewDidAppear:.
//
// Every view controller has a navigation item (created on first use) whose
// title the bar shows and which can hide the back button; and a
// navigationController, the nearest navigation controller among its parents.
// Both are added to UIViewController here.
//
// Main thread only.

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <optional>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class UIView;

class UINavigationItem : public NSObject {
    RT_DECLARE_CLASS(UINavigationItem)
public:
    static inline const rt::Sel<bool()> sel_hidesBackButton { "hidesBackButton" };
    static inline const rt::Sel<void(bool)> sel_setHidesBackButton { "setHidesBackButton:" };
    static inline const rt::Sel<std::optional<std::string>()> sel_title { "title" };
    static inline const rt::Sel<void(std::optional<std::string>)> sel_setTitle { "setTitle:" };

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);

    UINavigationItem() = default;
    ~UINavigationItem() override;

private:
    friend class UINavigationController;
    bool m_hidesBackButton { false };
    rt::Weak<UIViewController> m_owner;
    std::optional<std::string> m_title;
};

class UINavigationController : public UIViewController {
    RT_DECLARE_CLASS(UINavigationController)
public:
    static inline const rt::Sel<rt::Object*(UIViewController*)> sel_initWithRootViewController { "initWithRootViewController:" };
    static inline const rt::Sel<void(UIViewController*, bool)> sel_pushViewController_animated { "pushViewController:animated:" };
    static inline const rt::Sel<UIViewController*(bool)> sel_popViewControllerAnimated { "popViewControllerAnimated:" };
    static inline const rt::Sel<UIViewController*()> sel_topViewController { "topViewController" };
    static inline const rt::Sel<std::vector<rt::Ref<UIViewController>>()> sel_viewControllers { "viewControllers" };
    static inline const rt::Sel<UIView*()> sel_navigationBar { "navigationBar" };
    // Added to every view controller.
    static inline const rt::Sel<UINavigationController*()> sel_navigationController { "navigationController" };
    static inline const rt::Sel<UINavigationItem*()> sel_navigationItem { "navigationItem" };
    // Sent by the bar's items when their navigation item changes.
    static inline const rt::Sel<void()> sel_updateNavigationBar { "updateNavigationBar" };

    // The top of the bar (below the status bar) and its height.
    static constexpr double navigationBarTop = 47;
    static constexpr double navigationBarHeight = 44;
    static constexpr double transitionDuration = 0.35;
    // How far the view underneath moves, as a share of the width.
    static constexpr double transitionParallax = 0.3;

    rt::Object* initWithRootViewController(UIViewController*);
    void pushViewController(UIViewController*, bool animated);
    // The controller taken off the stack, or null at the root.
    UIViewController* popViewControllerAnimated(bool animated);
    UIViewController* topViewController() const;
    const std::vector<rt::Ref<UIViewController>>& viewControllers() const { return m_stack; }
    UIView* navigationBar();
    UIButton* backButton() const { return m_backButton.get(); }
    // Whether the bar shows its back button now.
    bool isBackButtonVisible() const;
    // The frame of the top controller's view in this controller's view.
    CGRect contentFrame();

    void viewDidLoad();
    void viewDidLayoutSubviews();
    void updateNavigationBar();

    UINavigationController();
    ~UINavigationController() override;

private:
    void backButtonTapped();
    void showTop();
    // Slides `coming` in over `going`: from the right for a push, from the
    // left for a pop. A popped controller is kept until its view has left.
    enum class Direction { Push, Pop };
    void slide(UIView* coming, UIView* going, Direction, rt::Ref<UIViewController> leaving = nullptr);
    void topDidAppear(bool animated);

    int m_slides { 0 };

    std::vector<rt::Ref<UIViewController>> m_stack;
    rt::Ref<UIView> m_bar;
    rt::Ref<UIButton> m_backButton;
    rt::Ref<UILabel> m_titleLabel;
};
