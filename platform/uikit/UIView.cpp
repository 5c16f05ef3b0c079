/*
 * Implements the base view: it registers the instance methods and, on the metaclass, the
 * class-level animation methods; it owns a layer linked back to the view; and it keeps geometry as
 * bounds plus center. renderNode turns the view and its visible subviews into a render tree,
 * recursively. Geometry, alpha and background come from presentation(), while border, corners and
 * clipping come from the layer. Subclasses add their own drawing through the fillRenderNode hook,
 * which runs before subviews are appended.
 */
#include "UIView.h"

#include "platform/render/Node.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGestureRecognizer.h"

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

    // Class methods ignore the receiver and forward their arguments to the static UIView
    // functions.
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

// Every view creates its own layer, and the layer gets a raw back-pointer to the view.
UIView::UIView()
    : m_layer(rt::make<CALayer>())
{
    m_layer->m_view = this;
}

UIView::~UIView()
{
    // Runs first, while the view and its layer are still intact.
    platform::LayoutEngine::forget(this);
    // Cleared so that a layer kept alive elsewhere does not point at a destroyed view.
    m_layer->m_view = nullptr;
    // Children outlive their parent only if someone else holds them; they
    // become roots of their own.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
}

rt::Object* UIView::init()
{
    // Sent through the runtime, so a subclass override of initWithFrame: runs, with a zero rect.
    return rt::send(this, sel_initWithFrame, CGRectZero);
}

rt::Object* UIView::initWithFrame(CGRect frame)
{
    // The frame is stored as bounds plus center. For example, {10, 20, 100, 50} gives bounds {0,
    // 0, 100, 50} and center {60, 45}.
    frame = platform::sanitized(frame);
    m_bounds = { { 0, 0 }, frame.size };
    m_center = { CGRectGetMidX(frame), CGRectGetMidY(frame) };
    return this;
}

// MARK: Rendering

render::Node UIView::renderNode() const
{
    render::Node node;
    // Uses the presented values rather than the model fields for geometry, alpha and background;
    // hidden comes from the model flag.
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
    // True only when the layer's compositing filter is exactly "destOut"; no filter, or any other
    // one, leaves it false.
    node.destOut = m_layer->compositingFilter() == std::optional<std::string>("destOut");
    // Called after the layer properties are copied, so a subclass can raise or replace them. Any
    // children it adds come before the subview nodes.
    fillRenderNode(node);
    node.children.reserve(node.children.size() + m_subviews.size());
    for (const auto& child : m_subviews) {
        // Hidden subviews are skipped before a node is built for them.
        if (child->m_hidden)
            continue;
        node.children.push_back(child->renderNode());
        // A child whose presented alpha is below 0.01, for example 0.005, is built and then
        // dropped, together with its whole subtree.
        if (node.children.back().alpha < 0.01)
            node.children.pop_back();
    }
    return node;
}

// No-op by default; subclasses override it to add border styling or child nodes.
void UIView::fillRenderNode(render::Node&) const { }
