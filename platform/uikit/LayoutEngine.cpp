#include "LayoutEngine.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewAnimator.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Rounds of layout in one commit before the rest waits for the next commit;
// a view that marks itself in every pass must not hang the run loop.
constexpr int maxLayoutRounds = 16;

struct State {
    std::vector<UIView*> roots;
    std::vector<rt::Ref<UIViewController>> pendingAppearance;
    bool observing { false };
    bool committing { false };
    // The view whose own pass runs now: the subviews that pass adds or
    // removes are what the pass is for, and do not ask for another (an
    // explicit setNeedsLayout still does).
    UIView* layingOut { nullptr };
    uint64_t passes { 0 };
    uint64_t displayGeneration { 0 };
    int runningMarquees { 0 };
};

State& state()
{
    // Never destroyed: views may still be released while the process exits.
    static State* const s_state = new State;
    return *s_state;
}

}

// MARK: Marks

void LayoutEngine::ensureObserver()
{
    auto& s = state();
    if (s.observing)
        return;
    s.observing = true;
    NSRunLoop::mainRunLoop()->addCommitObserver([] { LayoutEngine::commit(); });
}

void LayoutEngine::enqueueRoot(UIView* root)
{
    if (root->m_queuedForLayout)
        return;
    root->m_queuedForLayout = true;
    state().roots.push_back(root);
}

// Tells the ancestors of a marked view that a descendant needs a pass; an
// ancestor that already knows has told the rest.
void LayoutEngine::propagateUp(UIView* view)
{
    UIView* node = view;
    while (UIView* parent = node->superview()) {
        if (parent->m_subtreeNeedsLayout)
            return;
        parent->m_subtreeNeedsLayout = true;
        node = parent;
    }
    enqueueRoot(node);
}

void LayoutEngine::markNeedsLayout(UIView* view)
{
    if (!view || view->m_needsLayout)
        return;
    ensureObserver();
    view->m_needsLayout = true;
    propagateUp(view);
}

void LayoutEngine::subviewsChanged(UIView* view)
{
    if (view != state().layingOut)
        markNeedsLayout(view);
}

void LayoutEngine::treeAttached(UIView* view)
{
    if (!view || !(view->m_needsLayout || view->m_subtreeNeedsLayout))
        return;
    ensureObserver();
    propagateUp(view);
}

void LayoutEngine::forget(UIView* view)
{
    if (!view->m_queuedForLayout)
        return;
    auto& roots = state().roots;
    roots.erase(std::remove(roots.begin(), roots.end(), view), roots.end());
    view->m_queuedForLayout = false;
}

// MARK: Passes

void LayoutEngine::performLayout(UIView* view)
{
    rt::Ref<UIViewController> controller(view->viewController());
    UIView* outer = state().layingOut;
    state().layingOut = view;
    if (controller)
        rt::send(controller.get(), UIViewController::sel_viewWillLayoutSubviews);
    rt::send(view, UIView::sel_layoutSubviews);
    state().layingOut = outer;
    ++state().passes;
    if (controller)
        rt::send(controller.get(), UIViewController::sel_viewDidLayoutSubviews);
}

void LayoutEngine::layoutSubtree(UIView* view)
{
    rt::Ref<UIView> keep(view);
    if (view->m_needsLayout) {
        view->m_needsLayout = false;
        performLayout(view);
    }
    if (!view->m_subtreeNeedsLayout)
        return;
    view->m_subtreeNeedsLayout = false;
    UIView::Subviews children = view->subviews();
    for (const auto& child : children) {
        if (child->superview() == view && (child->m_needsLayout || child->m_subtreeNeedsLayout))
            layoutSubtree(child.get());
    }
}

void LayoutEngine::layoutTree(UIView* root)
{
    if (!root)
        return;
    rt::Ref<UIView> keep(root);
    for (int round = 0; round < maxLayoutRounds && (root->m_needsLayout || root->m_subtreeNeedsLayout); ++round)
        layoutSubtree(root);
}

void LayoutEngine::commit()
{
    auto& s = state();
    if (s.committing)
        return;
    if (s.roots.empty() && s.pendingAppearance.empty())
        return;
    s.committing = true;
    for (int round = 0; round < maxLayoutRounds && !s.roots.empty(); ++round) {
        std::vector<rt::Ref<UIView>> roots;
        roots.reserve(s.roots.size());
        for (UIView* root : s.roots) {
            root->m_queuedForLayout = false;
            roots.push_back(rt::Ref<UIView>(root));
        }
        s.roots.clear();
        for (const auto& root : roots) {
            // A tree that is not on screen keeps its marks until it is.
            if (root->superview() || !root->m_isWindow || root->isHidden())
                continue;
            layoutSubtree(root.get());
        }
    }
    auto pending = std::move(s.pendingAppearance);
    s.pendingAppearance.clear();
    for (const auto& controller : pending)
        controller->endAppearance();
    s.committing = false;
}

uint64_t LayoutEngine::passCount()
{
    return state().passes;
}

void LayoutEngine::appearanceBegan(UIViewController* controller)
{
    ensureObserver();
    state().pendingAppearance.push_back(rt::Ref<UIViewController>(controller));
}

void LayoutEngine::marqueeStarted()
{
    ++state().runningMarquees;
}

void LayoutEngine::marqueeStopped()
{
    --state().runningMarquees;
}

void commitNow()
{
    LayoutEngine::commit();
}

uint64_t displayGeneration()
{
    return state().displayGeneration;
}

void setNeedsDisplay()
{
    ++state().displayGeneration;
}

bool screenIsAnimating()
{
    return state().runningMarquees > 0 || platform::now() < ViewAnimator::animatingUntil();
}

}
