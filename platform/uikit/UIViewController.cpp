/*
 * Registers UIViewController's methods in the runtime and implements lazy view loading, view
 * ownership, the parent and child links, and the appearance state. view() loads through loadView
 * and viewDidLoad, both sent through the runtime. setView keeps the view's back link to its
 * controller in step with m_view. A parent holds its children strongly and each child points back
 * weakly. beginAppearance and endAppearance step a four-state appearance machine, with the
 * LayoutEngine told when a transition begins.
 */
#include "UIViewController.h"

#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

RT_DEFINE_CLASS(UIViewController, UIResponder)
{
    rt::addMethod(cls, sel_view, &UIViewController::view);
    rt::addMethod(cls, sel_setView, &UIViewController::setView);
    rt::addMethod(cls, sel_isViewLoaded, &UIViewController::isViewLoaded);
    rt::addMethod(cls, sel_loadView, &UIViewController::loadView);
    rt::addMethod(cls, sel_viewDidLoad, &UIViewController::viewDidLoad);
    rt::addMethod(cls, sel_viewWillAppear, &UIViewController::viewWillAppear);
    rt::addMethod(cls, sel_viewDidAppear, &UIViewController::viewDidAppear);
    rt::addMethod(cls, sel_viewWillDisappear, &UIViewController::viewWillDisappear);
    rt::addMethod(cls, sel_viewDidDisappear, &UIViewController::viewDidDisappear);
    rt::addMethod(cls, sel_viewWillLayoutSubviews, &UIViewController::viewWillLayoutSubviews);
    rt::addMethod(cls, sel_viewDidLayoutSubviews, &UIViewController::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_addChildViewController, &UIViewController::addChildViewController);
    rt::addMethod(cls, sel_removeFromParentViewController, &UIViewController::removeFromParentViewController);
    rt::addMethod(cls, sel_willMoveToParentViewController, &UIViewController::willMoveToParentViewController);
    rt::addMethod(cls, sel_didMoveToParentViewController, &UIViewController::didMoveToParentViewController);
    rt::addMethod(cls, sel_parentViewController, &UIViewController::parentViewController);
    // The lambda returns the vector by value, matching the selector's signature, while the member
    // returns a reference.
    rt::addMethod(cls, sel_childViewControllers, [](rt::Object* self, rt::SEL) {
        return static_cast<UIViewController*>(self)->childViewControllers();
    });
    rt::addMethod(cls, UIResponder::sel_nextResponder, &UIViewController::nextResponder);
}

UIViewController::~UIViewController()
{
    // Clear the back link only if it still names this controller; another controller may have
    // taken the view since.
    if (m_view && m_view->m_viewController.get() == this)
        m_view->m_viewController = nullptr;
}

UIView* UIViewController::view()
{
    // m_loadingView stops re-entry: loading code that asks for view() gets null instead of
    // recursing.
    if (!m_view && !m_loadingView) {
        // Keep the controller alive through its own loading code.
        rt::Ref<UIViewController> keep(this);
        m_loadingView = true;
        rt::send(this, sel_loadView);
        m_loadingView = false;
        // If an overriding loadView set no view, the base loadView is called directly, so a view
        // is always loaded before viewDidLoad.
        if (!m_view)
            loadView();
        rt::send(this, sel_viewDidLoad);
    }
    return m_view.get();
}

void UIViewController::setView(UIView* view)
{
    if (m_view.get() == view)
        return;
    // The old view is unlinked only if it still belongs here.
    if (m_view && m_view->m_viewController.get() == this)
        m_view->m_viewController = nullptr;
    // A null view is allowed; isViewLoaded is then false and the next view() loads again.
    m_view = rt::Ref<UIView>(view);
    if (view)
        view->m_viewController = this;
}

void UIViewController::loadView()
{
    auto view = createWithFrame<UIView>(UIScreen::mainScreen()->bounds());
    // Flexible width and height let the view follow the size of its superview.
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(view.get());
}

void UIViewController::addChildViewController(UIViewController* child)
{
    // Null, the receiver itself or an existing child change nothing, so a child is never listed
    // twice.
    if (!child || child == this || child->parentViewController() == this)
        return;
    // Holds the child while its old parent drops its reference to it.
    rt::Ref<UIViewController> keep(child);
    if (child->parentViewController())
        rt::send(child, sel_removeFromParentViewController);
    rt::send(child, sel_willMoveToParentViewController, this);
    m_children.push_back(keep);
    child->m_parent = this;
}

void UIViewController::removeFromParentViewController()
{
    rt::Ref<UIViewController> parent = m_parent.lock();
    if (!parent)
        return;
    // Erasing from the parent's list may drop the last strong reference to this controller.
    rt::Ref<UIViewController> keep(this);
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    m_parent = nullptr;
    rt::send(this, sel_didMoveToParentViewController, static_cast<UIViewController*>(nullptr));
}

UIResponder* UIViewController::nextResponder() const
{
    // Null while the view is not loaded or has no superview.
    return m_view ? m_view->superview() : nullptr;
}

// Sends the will-appear (or will-disappear) call now and the did-call at the
// next commit, then does the same for the children whose views are inside.
void UIViewController::beginAppearance(bool appearing, bool animated)
{
    rt::Ref<UIViewController> keep(this);
    if (appearing) {
        // The state is set before viewWillAppear: is sent, so a repeated or re-entrant call
        // returns here.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        rt::send(this, sel_viewWillAppear, animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        rt::send(this, sel_viewWillDisappear, animated);
    }
    platform::LayoutEngine::appearanceBegan(this);
    // A copy, so callbacks that change the children do not disturb the loop.
    auto children = m_children;
    for (const auto& child : children) {
        // Only children whose loaded views lie inside this controller's view follow it.
        if (child->isViewLoaded() && m_view && child->m_view->isDescendantOfView(m_view.get()))
            child->beginAppearance(appearing, animated);
    }
}

void UIViewController::endAppearance()
{
    // Only a transition in progress ends; the did-call carries the animated flag given when it
    // began.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        rt::send(this, sel_viewDidAppear, m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        rt::send(this, sel_viewDidDisappear, m_appearanceAnimated);
    }
}
