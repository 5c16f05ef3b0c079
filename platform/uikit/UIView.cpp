#include "UIView.h"

#include "platform/render/Node.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewAnimator.h"

#include <algorithm>
#include <cmath>

using platform::ViewAnimator;

namespace {

// The bounds size whose transformed bounding box has the given size.
CGSize untransformedSize(CGSize frameSize, CGAffineTransform t)
{
    double a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
    double det = a * d - b * c;
    if (std::abs(det) > 1e-9) {
        double width = (d * frameSize.width - c * frameSize.height) / det;
        double height = (a * frameSize.height - b * frameSize.width) / det;
        if (width >= -1e-9 && height >= -1e-9)
            return { std::max(width, 0.0), std::max(height, 0.0) };
    }
    double scale = scaleOf(t);
    if (scale > 1e-9)
        return { frameSize.width / scale, frameSize.height / scale };
    return frameSize;
}

}

RT_DEFINE_CLASS(UIView, UIResponder)
{
    rt::addMethod(cls, NSObject::sel_init, &UIView::init);
    rt::addMethod(cls, sel_initWithFrame, &UIView::initWithFrame);
    rt::addMethod(cls, sel_frame, &UIView::frame);
    rt::addMethod(cls, sel_setFrame, &UIView::setFrame);
    rt::addMethod(cls, sel_bounds, &UIView::bounds);
    rt::addMethod(cls, sel_setBounds, &UIView::setBounds);
    rt::addMethod(cls, sel_center, &UIView::center);
    rt::addMethod(cls, sel_setCenter, &UIView::setCenter);
    rt::addMethod(cls, sel_transform, &UIView::transform);
    rt::addMethod(cls, sel_setTransform, &UIView::setTransform);
    rt::addMethod(cls, sel_alpha, &UIView::alpha);
    rt::addMethod(cls, sel_setAlpha, &UIView::setAlpha);
    rt::addMethod(cls, sel_isHidden, &UIView::isHidden);
    rt::addMethod(cls, sel_setHidden, &UIView::setHidden);
    rt::addMethod(cls, sel_backgroundColor, &UIView::backgroundColor);
    rt::addMethod(cls, sel_setBackgroundColor, &UIView::setBackgroundColor);
    rt::addMethod(cls, sel_tintColor, &UIView::tintColor);
    rt::addMethod(cls, sel_setTintColor, &UIView::setTintColor);
    rt::addMethod(cls, sel_contentMode, &UIView::contentMode);
    rt::addMethod(cls, sel_setContentMode, &UIView::setContentMode);
    rt::addMethod(cls, sel_tag, &UIView::tag);
    rt::addMethod(cls, sel_setTag, &UIView::setTag);
    rt::addMethod(cls, sel_viewWithTag, &UIView::viewWithTag);
    rt::addMethod(cls, sel_isUserInteractionEnabled, &UIView::isUserInteractionEnabled);
    rt::addMethod(cls, sel_setUserInteractionEnabled, &UIView::setUserInteractionEnabled);
    rt::addMethod(cls, sel_clipsToBounds, &UIView::clipsToBounds);
    rt::addMethod(cls, sel_setClipsToBounds, &UIView::setClipsToBounds);
    rt::addMethod(cls, sel_autoresizingMask, &UIView::autoresizingMask);
    rt::addMethod(cls, sel_setAutoresizingMask, &UIView::setAutoresizingMask);
    rt::addMethod(cls, sel_layer, &UIView::layer);

    rt::addMethod(cls, sel_superview, &UIView::superview);
    rt::addMethod(cls, sel_window, &UIView::window);
    rt::addMethod(cls, sel_subviews, [](rt::Object* self, rt::SEL) { return static_cast<UIView*>(self)->subviews(); });
    rt::addMethod(cls, sel_addSubview, &UIView::addSubview);
    rt::addMethod(cls, sel_insertSubview_atIndex, &UIView::insertSubview);
    rt::addMethod(cls, sel_insertSubview_belowSubview, &UIView::insertSubviewBelow);
    rt::addMethod(cls, sel_insertSubview_aboveSubview, &UIView::insertSubviewAbove);
    rt::addMethod(cls, sel_bringSubviewToFront, &UIView::bringSubviewToFront);
    rt::addMethod(cls, sel_sendSubviewToBack, &UIView::sendSubviewToBack);
    rt::addMethod(cls, sel_removeFromSuperview, &UIView::removeFromSuperview);
    rt::addMethod(cls, sel_isDescendantOfView, &UIView::isDescendantOfView);
    rt::addMethod(cls, sel__viewControllerForAncestor, &UIView::_viewControllerForAncestor);
    rt::addMethod(cls, sel_willMoveToSuperview, &UIView::willMoveToSuperview);
    rt::addMethod(cls, sel_didMoveToSuperview, &UIView::didMoveToSuperview);
    rt::addMethod(cls, sel_willMoveToWindow, &UIView::willMoveToWindow);
    rt::addMethod(cls, sel_didMoveToWindow, &UIView::didMoveToWindow);
    rt::addMethod(cls, sel_didAddSubview, &UIView::didAddSubview);
    rt::addMethod(cls, sel_willRemoveSubview, &UIView::willRemoveSubview);

    rt::addMethod(cls, sel_layoutSubviews, &UIView::layoutSubviews);
    rt::addMethod(cls, sel_setNeedsLayout, &UIView::setNeedsLayout);
    rt::addMethod(cls, sel_layoutIfNeeded, &UIView::layoutIfNeeded);
    rt::addMethod(cls, sel_sizeThatFits, &UIView::sizeThatFits);
    rt::addMethod(cls, sel_sizeToFit, &UIView::sizeToFit);
    rt::addMethod(cls, sel_setNeedsDisplay, &UIView::setNeedsDisplay);

    rt::addMethod(cls, sel_addGestureRecognizer, &UIView::addGestureRecognizer);
    rt::addMethod(cls, sel_removeGestureRecognizer, &UIView::removeGestureRecognizer);
    rt::addMethod(cls, sel_gestureRecognizers, [](rt::Object* self, rt::SEL) { return static_cast<UIView*>(self)->gestureRecognizers(); });

    rt::addMethod(cls, sel_hitTest_withEvent, &UIView::hitTest);
    rt::addMethod(cls, sel_pointInside_withEvent, &UIView::pointInside);
    rt::addMethod(cls, sel_convertPoint_toView, &UIView::convertPoint);
    rt::addMethod(cls, sel_convertPoint_fromView, &UIView::convertPointFrom);
    rt::addMethod(cls, sel_convertRect_toView, &UIView::convertRect);
    rt::addMethod(cls, sel_convertRect_fromView, &UIView::convertRectFrom);
    rt::addMethod(cls, UIResponder::sel_nextResponder, &UIView::nextResponder);

    rt::addMethod(meta, sel_animateWithDuration_animations, [](rt::Object*, rt::SEL, double duration, std::function<void()> animations) {
        UIView::animateWithDuration(duration, std::move(animations));
    });
    rt::addMethod(meta, sel_animateWithDuration_animations_completion, [](rt::Object*, rt::SEL, double duration, std::function<void()> animations, std::function<void(bool)> completion) {
        UIView::animateWithDuration(duration, std::move(animations), std::move(completion));
    });
    rt::addMethod(meta, sel_animateWithDuration_delay_options_animations_completion, [](rt::Object*, rt::SEL, double duration, double delay, UIViewAnimationOptions options, std::function<void()> animations, std::function<void(bool)> completion) {
        UIView::animateWithDuration(duration, delay, options, std::move(animations), std::move(completion));
    });
    rt::addMethod(meta, sel_beginAnimations_context, [](rt::Object*, rt::SEL, std::optional<std::string> name, void* context) {
        UIView::beginAnimations(std::move(name), context);
    });
    rt::addMethod(meta, sel_setAnimationDuration, [](rt::Object*, rt::SEL, double duration) { UIView::setAnimationDuration(duration); });
    rt::addMethod(meta, sel_setAnimationDelay, [](rt::Object*, rt::SEL, double delay) { UIView::setAnimationDelay(delay); });
    rt::addMethod(meta, sel_setAnimationCurve, [](rt::Object*, rt::SEL, long curve) { UIView::setAnimationCurve(curve); });
    rt::addMethod(meta, sel_commitAnimations, [](rt::Object*, rt::SEL) { UIView::commitAnimations(); });
    rt::addMethod(meta, sel_performWithoutAnimation, [](rt::Object*, rt::SEL, std::function<void()> actions) {
        UIView::performWithoutAnimation(std::move(actions));
    });
    rt::addMethod(meta, sel_areAnimationsEnabled, [](rt::Object*, rt::SEL) { return UIView::areAnimationsEnabled(); });
    rt::addMethod(meta, sel_setAnimationsEnabled, [](rt::Object*, rt::SEL, bool enabled) { UIView::setAnimationsEnabled(enabled); });
}

UIView::UIView()
    : m_layer(rt::make<CALayer>())
{
    m_layer->m_view = this;
}

UIView::~UIView()
{
    platform::LayoutEngine::forget(this);
    m_layer->m_view = nullptr;
    // Children outlive their parent only if someone else holds them; they
    // become roots of their own.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
}

rt::Object* UIView::init()
{
    return rt::send(this, sel_initWithFrame, CGRectZero);
}

rt::Object* UIView::initWithFrame(CGRect frame)
{
    frame = platform::sanitized(frame);
    m_bounds = { { 0, 0 }, frame.size };
    m_center = { CGRectGetMidX(frame), CGRectGetMidY(frame) };
    return this;
}

// MARK: Geometry

CGRect UIView::frame() const
{
    CGRect local { { -m_bounds.size.width / 2, -m_bounds.size.height / 2 }, m_bounds.size };
    if (!CGAffineTransformIsIdentity(m_transform))
        local = CGRectApplyAffineTransform(local, m_transform);
    return CGRectOffset(local, m_center.x, m_center.y);
}

void UIView::setFrame(CGRect frame)
{
    frame = platform::sanitized(frame);
    CGSize size = CGAffineTransformIsIdentity(m_transform) ? frame.size : untransformedSize(frame.size, m_transform);
    applyCenter({ CGRectGetMidX(frame), CGRectGetMidY(frame) });
    applyBounds({ m_bounds.origin, size });
}

void UIView::setBounds(CGRect bounds)
{
    applyBounds(platform::sanitized(bounds));
}

void UIView::setCenter(CGPoint center)
{
    applyCenter(platform::sanitized(center));
}

void UIView::setTransform(CGAffineTransform transform)
{
    applyTransform(platform::sanitized(transform));
}

void UIView::setAlpha(double alpha)
{
    applyAlpha(std::clamp(platform::sanitized(alpha), 0.0, 1.0));
}

void UIView::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    platform::setNeedsDisplay();
}

UIColor* UIView::backgroundColor() const
{
    return m_backgroundColor.get();
}

void UIView::setBackgroundColor(UIColor* color)
{
    applyBackgroundColor(color);
}

UIColor* UIView::tintColor() const
{
    for (const UIView* view = this; view; view = view->superview()) {
        if (view->m_tintColor)
            return view->m_tintColor.get();
    }
    return UIColor::systemBlueColor();
}

void UIView::setTintColor(UIColor* color)
{
    m_tintColor = color;
    platform::setNeedsDisplay();
}

void UIView::setContentMode(int mode)
{
    m_contentMode = mode;
    platform::setNeedsDisplay();
}

UIView* UIView::viewWithTag(long tag) const
{
    if (m_tag == tag)
        return const_cast<UIView*>(this);
    for (const auto& child : m_subviews) {
        if (UIView* found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool UIView::clipsToBounds() const
{
    return m_layer->masksToBounds();
}

void UIView::setClipsToBounds(bool clips)
{
    m_layer->setMasksToBounds(clips);
}

// Outside an animation block, setting the value a property already has
// changes nothing, and leaves a running animation of it alone.
void UIView::applyCenter(CGPoint center)
{
    if (center == m_center && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::Center);
    m_center = center;
    ViewAnimator::propertyChanged(this, Property::Center, before);
}

void UIView::applyBounds(CGRect bounds)
{
    if (bounds == m_bounds && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::Bounds);
    CGSize oldSize = m_bounds.size;
    m_bounds = bounds;
    ViewAnimator::propertyChanged(this, Property::Bounds, before);
    if (oldSize != bounds.size) {
        platform::LayoutEngine::markNeedsLayout(this);
        resizeSubviews(oldSize);
        boundsSizeChanged(oldSize);
    }
}

void UIView::applyTransform(CGAffineTransform transform)
{
    if (transform == m_transform && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::Transform);
    m_transform = transform;
    ViewAnimator::propertyChanged(this, Property::Transform, before);
}

void UIView::applyAlpha(double alpha)
{
    if (alpha == m_alpha && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::Alpha);
    m_alpha = alpha;
    ViewAnimator::propertyChanged(this, Property::Alpha, before);
}

void UIView::applyBackgroundColor(UIColor* color)
{
    if (colorsEqual(color, m_backgroundColor.get()) && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::BackgroundColor);
    m_backgroundColor = color;
    ViewAnimator::propertyChanged(this, Property::BackgroundColor, before);
}

void UIView::boundsSizeChanged(CGSize) { }

// Autoresizing: the flexible parts of each axis share the change of the
// superview's size in proportion to their current lengths.
void UIView::resizeSubviews(CGSize oldSize)
{
    if (m_subviews.empty())
        return;
    auto resizeAxis = [](double& origin, double& length, double oldTotal, double newTotal, bool flexibleBefore, bool flexibleLength, bool flexibleAfter) {
        double delta = newTotal - oldTotal;
        if (delta == 0 || !(flexibleBefore || flexibleLength || flexibleAfter))
            return;
        double before = origin, after = oldTotal - origin - length;
        double parts[3] = { flexibleBefore ? std::max(before, 0.0) : 0, flexibleLength ? std::max(length, 0.0) : 0, flexibleAfter ? std::max(after, 0.0) : 0 };
        double sum = parts[0] + parts[1] + parts[2];
        int count = int(flexibleBefore) + int(flexibleLength) + int(flexibleAfter);
        auto share = [&](int i, bool flexible) {
            if (!flexible)
                return 0.0;
            return sum > 0 ? delta * parts[i] / sum : delta / count;
        };
        origin += share(0, flexibleBefore);
        length = std::max(0.0, length + share(1, flexibleLength));
    };
    Subviews children = m_subviews;
    for (const auto& child : children) {
        unsigned long mask = child->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone)
            continue;
        CGRect frame = child->frame();
        resizeAxis(frame.origin.x, frame.size.width, oldSize.width, m_bounds.size.width,
            mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin);
        resizeAxis(frame.origin.y, frame.size.height, oldSize.height, m_bounds.size.height,
            mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin);
        rt::send(child.get(), sel_setFrame, frame);
    }
}

UIViewPresentation UIView::presentation() const
{
    UIViewPresentation result;
    auto center = ViewAnimator::presentationValue(this, Property::Center);
    result.center = { center.v[0], center.v[1] };
    auto bounds = ViewAnimator::presentationValue(this, Property::Bounds);
    result.bounds = { { bounds.v[0], bounds.v[1] }, { bounds.v[2], bounds.v[3] } };
    auto transform = ViewAnimator::presentationValue(this, Property::Transform);
    result.transform = { transform.v[0], transform.v[1], transform.v[2], transform.v[3], transform.v[4], transform.v[5] };
    result.alpha = ViewAnimator::presentationValue(this, Property::Alpha).v[0];
    if (!m_animations[static_cast<size_t>(Property::BackgroundColor)]) {
        result.backgroundColor = m_backgroundColor;
    } else {
        auto color = ViewAnimator::presentationValue(this, Property::BackgroundColor);
        if (!color.none)
            result.backgroundColor = color.white ? UIColor::colorWithWhite(color.v[0], color.v[3]) : UIColor::colorWithRed(color.v[0], color.v[1], color.v[2], color.v[3]);
    }
    return result;
}

bool UIView::isAnimating() const
{
    for (const auto& animation : m_animations) {
        if (animation)
            return true;
    }
    return false;
}

// MARK: Hierarchy

UIWindow* UIView::window() const
{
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
    long count = static_cast<long>(m_subviews.size());
    if (view && view->superview() == this)
        --count;
    insertSubviewAt(view, static_cast<size_t>(std::clamp(index, 0L, std::max(count, 0L))));
}

void UIView::insertSubviewBelow(UIView* view, UIView* sibling)
{
    if (!sibling || sibling->superview() != this || sibling == view)
        return addSubview(view);
    // The index the sibling will have once the view has left its place.
    size_t index = 0;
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
    auto it = std::find(m_subviews.begin(), m_subviews.end(), rt::Ref<UIView>(view));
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
    rt::Ref<UIView> keep(view);
    if (view->superview() == this) {
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), keep));
        m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), keep);
        platform::setNeedsDisplay();
        return;
    }
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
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
    if (oldWindow != newWindow)
        view->windowChanged(oldWindow, newWindow);
    platform::setNeedsDisplay();
}

// Takes the view out of its superview without the callbacks of removal,
// for a move to another superview.
void UIView::detachFromSuperview()
{
    rt::Ref<UIView> parent = m_superview.lock();
    if (!parent)
        return;
    rt::send(parent.get(), sel_willRemoveSubview, this);
    auto& siblings = parent->m_subviews;
    auto it = std::find(siblings.begin(), siblings.end(), rt::Ref<UIView>(this));
    rt::Ref<UIView> keep = this;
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
    if (wasVisible == isVisible)
        return;
    if (UIViewController* controller = m_viewController.get()) {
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
    for (const UIView* node = this; node; node = node->superview()) {
        if (UIViewController* controller = node->m_viewController.get())
            return controller;
    }
    return nullptr;
}

UIResponder* UIView::nextResponder() const
{
    if (UIViewController* controller = m_viewController.get())
        return controller;
    return superview();
}

// MARK: Layout

void UIView::setNeedsLayout()
{
    platform::LayoutEngine::markNeedsLayout(this);
}

void UIView::layoutIfNeeded()
{
    // Marked ancestors are laid out first, as their pass may move this view.
    UIView* root = this;
    while (UIView* parent = root->superview()) {
        if (!parent->m_needsLayout)
            break;
        root = parent;
    }
    platform::LayoutEngine::layoutTree(root);
}

CGSize UIView::sizeThatFits(CGSize) const
{
    return m_bounds.size;
}

void UIView::sizeToFit()
{
    CGSize size = platform::sanitized(rt::send(this, sel_sizeThatFits, m_bounds.size));
    size.width = std::max(size.width, 0.0);
    size.height = std::max(size.height, 0.0);
    if (CGAffineTransformIsIdentity(m_transform)) {
        CGRect current = frame();
        rt::send(this, sel_setFrame, CGRect { current.origin, size });
    } else {
        rt::send(this, sel_setBounds, CGRect { m_bounds.origin, size });
    }
}

void UIView::setNeedsDisplay()
{
    platform::setNeedsDisplay();
}

// MARK: Gesture recognizers

void UIView::addGestureRecognizer(UIGestureRecognizer* recognizer)
{
    if (!recognizer)
        return;
    for (const auto& existing : m_gestureRecognizers) {
        if (existing.get() == recognizer)
            return;
    }
    rt::Ref<UIGestureRecognizer> keep(recognizer);
    if (UIView* owner = recognizer->view(); owner && owner != this)
        rt::send(owner, sel_removeGestureRecognizer, recognizer);
    m_gestureRecognizers.push_back(keep);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    rt::Ref<UIGestureRecognizer> keep = *it;
    m_gestureRecognizers.erase(it);
    recognizer->setView(nullptr);
}

// MARK: Hit testing and conversion

UIView* UIView::hitTest(CGPoint point, UIEvent* event)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    if (!rt::send(this, sel_pointInside_withEvent, point, event))
        return nullptr;
    Subviews children = m_subviews;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        UIView* child = it->get();
        CGPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(child->transformToSuperview()));
        if (UIView* hit = rt::send(child, sel_hitTest_withEvent, local, event))
            return hit;
    }
    return this;
}

bool UIView::pointInside(CGPoint point, UIEvent*) const
{
    return CGRectContainsPoint(m_bounds, point);
}

// From the view's own coordinates to its superview's: about the middle of the
// bounds, through the transform, onto the centre.
CGAffineTransform UIView::transformToSuperview() const
{
    CGPoint middle { CGRectGetMidX(m_bounds), CGRectGetMidY(m_bounds) };
    CGAffineTransform result = CGAffineTransformMakeTranslation(-middle.x, -middle.y);
    result = CGAffineTransformConcat(result, m_transform);
    return CGAffineTransformConcat(result, CGAffineTransformMakeTranslation(m_center.x, m_center.y));
}

CGAffineTransform UIView::transformToScreen() const
{
    CGAffineTransform result = transformToSuperview();
    for (const UIView* node = superview(); node; node = node->superview())
        result = CGAffineTransformConcat(result, node->transformToSuperview());
    return result;
}

CGPoint UIView::convertPoint(CGPoint point, UIView* to) const
{
    CGAffineTransform t = transformToScreen();
    if (to)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(to->transformToScreen()));
    return CGPointApplyAffineTransform(point, t);
}

CGPoint UIView::convertPointFrom(CGPoint point, UIView* from) const
{
    CGAffineTransform t = CGAffineTransformInvert(transformToScreen());
    if (from)
        t = CGAffineTransformConcat(from->transformToScreen(), t);
    return CGPointApplyAffineTransform(point, t);
}

CGRect UIView::convertRect(CGRect rect, UIView* to) const
{
    CGAffineTransform t = transformToScreen();
    if (to)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(to->transformToScreen()));
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFrom(CGRect rect, UIView* from) const
{
    CGAffineTransform t = CGAffineTransformInvert(transformToScreen());
    if (from)
        t = CGAffineTransformConcat(from->transformToScreen(), t);
    return CGRectApplyAffineTransform(rect, t);
}

// MARK: Animations

void UIView::animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    animateWithDuration(duration, 0, UIViewAnimationOptionCurveEaseInOut, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options, std::function<void()> animations, std::function<void(bool)> completion)
{
    ViewAnimator::pushContext(duration, delay, platform::curveForOptions(options), std::move(completion));
    if (animations)
        animations();
    ViewAnimator::popContext();
}

void UIView::beginAnimations(std::optional<std::string>, void*)
{
    ViewAnimator::pushBeginCommitContext();
}

void UIView::setAnimationDuration(double duration)
{
    ViewAnimator::setTopDuration(duration);
}

void UIView::setAnimationDelay(double delay)
{
    ViewAnimator::setTopDelay(delay);
}

void UIView::setAnimationCurve(long curve)
{
    ViewAnimator::setTopCurve(platform::curveForOptions(static_cast<unsigned long>(std::clamp(curve, 0L, 3L)) << 16));
}

void UIView::commitAnimations()
{
    if (ViewAnimator::hasOpenBeginAnimations())
        ViewAnimator::popContext();
}

void UIView::performWithoutAnimation(std::function<void()> actions)
{
    ViewAnimator::pushNonAnimatingContext();
    if (actions)
        actions();
    ViewAnimator::popContext();
}

bool UIView::areAnimationsEnabled()
{
    return ViewAnimator::enabled();
}

void UIView::setAnimationsEnabled(bool enabled)
{
    ViewAnimator::setEnabled(enabled);
}

// MARK: Rendering

render::Node UIView::renderNode() const
{
    render::Node node;
    UIViewPresentation p = presentation();
    node.bounds = { p.bounds.origin.x, p.bounds.origin.y, p.bounds.size.width, p.bounds.size.height };
    node.centerX = p.center.x;
    node.centerY = p.center.y;
    node.transform = { p.transform.a, p.transform.b, p.transform.c, p.transform.d, p.transform.tx, p.transform.ty };
    node.alpha = p.alpha;
    node.hidden = m_hidden;
    node.clipsToBounds = m_layer->masksToBounds();
    node.cornerRadius = m_layer->cornerRadius();
    node.continuousCorners = m_layer->cornerCurve() == CALayer::kCACornerCurveContinuous;
    if (p.backgroundColor)
        node.backgroundColor = p.backgroundColor->toRender();
    node.borderWidth = m_layer->borderWidth();
    node.borderColor = m_layer->borderColor()->toRender();
    node.destOut = m_layer->compositingFilter() == std::optional<std::string>("destOut");
    fillRenderNode(node);
    node.children.reserve(node.children.size() + m_subviews.size());
    for (const auto& child : m_subviews) {
        if (child->m_hidden)
            continue;
        node.children.push_back(child->renderNode());
        if (node.children.back().alpha < 0.01)
            node.children.pop_back();
    }
    return node;
}

void UIView::fillRenderNode(render::Node&) const { }
