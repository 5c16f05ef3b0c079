/*
 * Maintains the subview tree. m_subviews holds strong references in back-to-front order, and
 * m_superview is weak. Every insertion goes through insertSubviewAt. It either reorders within the
 * same superview, or moves the view from its old parent and sends the superview and window
 * callbacks in a fixed order. It then informs LayoutEngine and passes visibility changes down
 * through windowChanged to child view controllers. removeFromSuperview sends the same callbacks
 * with null targets and makes a first responder inside the subtree resign.
 */
#include "UIView.h"

#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>

// MARK: Hierarchy

UIWindow* UIView::window() const
{
    // Only a root flagged as a window counts; a tree whose top view isn't a window has no window.
    const UIView* view = this;
    while (UIView* parent = view->superview())
        view = parent;
    return view->m_isWindow ? static_cast<UIWindow*>(const_cast<UIView*>(view)) : nullptr;
}

void UIView::addSubview(UIView* view)
{
    insertSubviewAt(view, m_subviews.size());
}

void UIView::insertSubview(UIView* view, long index)
{
    // A view that is already a child doesn't count its own slot. Example: with three children,
    // moving one of them to index 5 clamps to 2, the last place.
    long count = static_cast<long>(m_subviews.size());
    if (view && view->superview() == this)
        --count;
    insertSubviewAt(view, static_cast<size_t>(std::clamp(index, 0L, std::max(count, 0L))));
}

void UIView::insertSubviewBelow(UIView* view, UIView* sibling)
{
    // No sibling, a sibling that isn't a child here, or a sibling that is the view itself: the
    // view is added at the front instead.
    if (!sibling || sibling->superview() != this || sibling == view)
        return addSubview(view);
    // The index the sibling will have once the view has left its place.
    size_t index = 0;
    // Example: with [A,V,B,S], putting V below S counts A and B, giving 2; after V leaves, [A,B,S]
    // becomes [A,B,V,S].
    for (const auto& child : m_subviews) {
        if (child.get() == sibling)
            break;
        if (child.get() != view)
            ++index;
    }
    insertSubviewAt(view, index);
}

void UIView::insertSubviewAbove(UIView* view, UIView* sibling)
{
    if (!sibling || sibling->superview() != this || sibling == view)
        return addSubview(view);
    size_t index = 0;
    // Counts through the sibling itself. Example: with [V,A,S,B], putting V above S gives 2, so
    // [A,S,B] becomes [A,S,V,B].
    for (const auto& child : m_subviews) {
        if (child.get() != view)
            ++index;
        if (child.get() == sibling)
            break;
    }
    insertSubviewAt(view, index);
}

void UIView::bringSubviewToFront(UIView* view)
{
    if (!view || view->superview() != this)
        return;
    // The superview check above ensures the view is in the list, so the iterator is valid.
    auto it = std::find(m_subviews.begin(), m_subviews.end(), rt::Ref<UIView>(view));
    // Moves the view to the end, the front for drawing and hit testing, and keeps the others in
    // their order.
    std::rotate(it, it + 1, m_subviews.end());
    platform::setNeedsDisplay();
}

void UIView::sendSubviewToBack(UIView* view)
{
    if (!view || view->superview() != this)
        return;
    auto it = std::find(m_subviews.begin(), m_subviews.end(), rt::Ref<UIView>(view));
    std::rotate(m_subviews.begin(), it, it + 1);
    platform::setNeedsDisplay();
}

// `index` counts the subviews other than `view` itself.
void UIView::insertSubviewAt(UIView* view, size_t index)
{
    // A view cannot contain itself or one of its ancestors.
    if (!view || view == this || isDescendantOfView(view))
        return;
    // Held so that erasing it from the list below can't free it.
    rt::Ref<UIView> keep(view);
    if (view->superview() == this) {
        // A move within the same superview sends no callbacks and no layout notices; it only
        // requests a redraw.
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), keep));
        m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), keep);
        platform::setNeedsDisplay();
        return;
    }
    // Read before the move, so window callbacks run only when the window really changes.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    // Order: willMoveToSuperview, then willMoveToWindow down the subtree, then the old parent's
    // willRemoveSubview inside the detach, then the insert, then didMoveToWindow,
    // didMoveToSuperview and the new parent's didAddSubview.
    rt::send(view, sel_willMoveToSuperview, this);
    if (oldWindow != newWindow)
        view->sendWillMoveToWindow(newWindow);
    view->detachFromSuperview();
    m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), keep);
    view->m_superview = this;
    if (oldWindow != newWindow)
        view->sendDidMoveToWindow();
    rt::send(view, sel_didMoveToSuperview);
    rt::send(this, sel_didAddSubview, view);
    platform::LayoutEngine::treeAttached(view);
    platform::LayoutEngine::subviewsChanged(this);
    platform::LayoutEngine::markNeedsLayout(view);
    // Appearance changes come after the layout notices, once the view is fully in place.
    if (oldWindow != newWindow)
        view->windowChanged(oldWindow, newWindow);
    platform::setNeedsDisplay();
}

// Takes the view out of its superview without the callbacks of removal,
// for a move to another superview.
void UIView::detachFromSuperview()
{
    // Locked so the parent stays alive while it is changed.
    rt::Ref<UIView> parent = m_superview.lock();
    if (!parent)
        return;
    rt::send(parent.get(), sel_willRemoveSubview, this);
    auto& siblings = parent->m_subviews;
    auto it = std::find(siblings.begin(), siblings.end(), rt::Ref<UIView>(this));
    // The parent's list may hold the last reference to this view, so it is kept alive across the
    // erase.
    rt::Ref<UIView> keep(this);
    if (it != siblings.end())
        siblings.erase(it);
    m_superview = nullptr;
    platform::LayoutEngine::subviewsChanged(parent.get());
}

void UIView::removeFromSuperview()
{
    UIView* parent = superview();
    if (!parent)
        return;
    // Held through the callbacks, which may drop other references to this view.
    rt::Ref<UIView> keep(this);
    UIWindow* oldWindow = window();
    rt::send(this, sel_willMoveToSuperview, static_cast<UIView*>(nullptr));
    if (oldWindow)
        sendWillMoveToWindow(nullptr);
    detachFromSuperview();
    if (oldWindow)
        sendDidMoveToWindow();
    rt::send(this, sel_didMoveToSuperview);
    if (oldWindow) {
        windowChanged(oldWindow, nullptr);
        // A first responder that leaves its window gives the status up.
        if (auto* responder = rt::cast<UIView>(UIResponder::currentFirstResponder())) {
            // Applies to this view or any view below it, and only when the tree was in a window.
            if (responder->isDescendantOfView(this))
                rt::send(responder, UIResponder::sel_resignFirstResponder);
        }
    }
    platform::LayoutEngine::treeAttached(this);
    platform::setNeedsDisplay();
}

void UIView::sendWillMoveToWindow(UIWindow* window)
{
    rt::send(this, sel_willMoveToWindow, window);
    // Parent before children, over a copy so a callback may change the subviews.
    Subviews children = m_subviews;
    for (const auto& child : children)
        child->sendWillMoveToWindow(window);
}

void UIView::sendDidMoveToWindow()
{
    rt::send(this, sel_didMoveToWindow);
    Subviews children = m_subviews;
    for (const auto& child : children)
        child->sendDidMoveToWindow();
}

// Child view controllers whose views enter or leave a visible window appear
// or disappear with them; the window itself looks after its root controller.
void UIView::windowChanged(UIWindow* oldWindow, UIWindow* newWindow)
{
    bool wasVisible = oldWindow && oldWindow->isVisible();
    bool isVisible = newWindow && newWindow->isVisible();
    // Only a change of visibility matters; a move between two visible windows does nothing here.
    if (wasVisible == isVisible)
        return;
    if (UIViewController* controller = m_viewController.get()) {
        // A child controller's beginAppearance covers its own subtree, so the walk stops there. A
        // controller without a parent doesn't stop the walk.
        if (controller->parentViewController()) {
            controller->beginAppearance(isVisible, false);
            return;
        }
    }
    Subviews children = m_subviews;
    for (const auto& child : children)
        child->windowChanged(oldWindow, newWindow);
}

bool UIView::isDescendantOfView(UIView* view) const
{
    if (!view)
        return false;
    for (const UIView* node = this; node; node = node->superview()) {
        if (node == view)
            return true;
    }
    return false;
}

UIViewController* UIView::_viewControllerForAncestor() const
{
    // The nearest controller, starting with this view's own.
    for (const UIView* node = this; node; node = node->superview()) {
        if (UIViewController* controller = node->m_viewController.get())
            return controller;
    }
    return nullptr;
}

UIResponder* UIView::nextResponder() const
{
    // Responder chain: this view's own controller first, then the superview.
    if (UIViewController* controller = m_viewController.get())
        return controller;
    return superview();
}
