#pragma once

// Views.
//
// Model and presentation. The model values of a view (frame, bounds, center,
// transform, alpha, backgroundColor) are what its accessors return; they
// change at once, also inside an animation block. The presentation values are
// what is drawn: while an animation runs they move from where the property
// was drawn when the animation began towards the model value, along the
// animation's curve, on the main run loop's clock. presentation() evaluates
// them at the current time.
//
// Geometry. center is in the superview's coordinates, bounds in the view's
// own; the transform applies about the centre. frame is derived: the bounding
// box of the transformed bounds around the centre. Setting frame on a
// transformed view keeps the transform: the centre moves to the middle of the
// new frame and the bounds size becomes the size whose transformed bounding
// box is the new frame (for a scale s, frame size / s), falling back to
// frame size / scaleOf(transform) where that has no solution.
//
// Layout. A change of the bounds size, a subview added or removed (both the
// receiver and the added view are marked) or setNeedsLayout marks a view.
// When the main run loop commits, every marked view that is in a visible
// window gets layoutSubviews, sent through the runtime, parents before
// children; the view of a view controller brings viewWillLayoutSubviews
// before and viewDidLayoutSubviews after. Nothing else causes a pass. Views
// outside a visible window keep their mark until they enter one, or until
// layoutIfNeeded is called on them.
//
// Methods the system may replace (setFrame:, setCenter:, setHidden:, ...)
// are registered in the runtime, and this library calls them through it.
//
// Main thread only.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/UIResponder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum UIViewContentMode : int {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
};

enum UIViewAutoresizing : unsigned long {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UIViewAnimationOptions : unsigned long {
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
};

constexpr UIViewAnimationOptions operator|(UIViewAnimationOptions a, UIViewAnimationOptions b)
{
    return UIViewAnimationOptions(static_cast<unsigned long>(a) | static_cast<unsigned long>(b));
}

enum UIViewAnimationCurve : long {
    UIViewAnimationCurveEaseInOut = 0,
    UIViewAnimationCurveEaseIn = 1,
    UIViewAnimationCurveEaseOut = 2,
    UIViewAnimationCurveLinear = 3,
};

// What is drawn for a view at one instant.
struct UIViewPresentation {
    CGPoint center;
    CGRect bounds;
    CGAffineTransform transform;
    double alpha { 1 };
    rt::Ref<UIColor> backgroundColor;
};

class UIView : public UIResponder {
    RT_DECLARE_CLASS(UIView)
public:
    using Subviews = std::vector<rt::Ref<UIView>>;

    static inline const rt::Sel<rt::Object*(CGRect)> sel_initWithFrame { "initWithFrame:" };
    static inline const rt::Sel<CGRect()> sel_frame { "frame" };
    static inline const rt::Sel<void(CGRect)> sel_setFrame { "setFrame:" };
    static inline const rt::Sel<CGRect()> sel_bounds { "bounds" };
    static inline const rt::Sel<void(CGRect)> sel_setBounds { "setBounds:" };
    static inline const rt::Sel<CGPoint()> sel_center { "center" };
    static inline const rt::Sel<void(CGPoint)> sel_setCenter { "setCenter:" };
    static inline const rt::Sel<CGAffineTransform()> sel_transform { "transform" };
    static inline const rt::Sel<void(CGAffineTransform)> sel_setTransform { "setTransform:" };
    static inline const rt::Sel<double()> sel_alpha { "alpha" };
    static inline const rt::Sel<void(double)> sel_setAlpha { "setAlpha:" };
    static inline const rt::Sel<bool()> sel_isHidden { "isHidden" };
    static inline const rt::Sel<void(bool)> sel_setHidden { "setHidden:" };
    static inline const rt::Sel<UIColor*()> sel_backgroundColor { "backgroundColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setBackgroundColor { "setBackgroundColor:" };
    static inline const rt::Sel<UIColor*()> sel_tintColor { "tintColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setTintColor { "setTintColor:" };
    static inline const rt::Sel<int()> sel_contentMode { "contentMode" };
    static inline const rt::Sel<void(int)> sel_setContentMode { "setContentMode:" };
    static inline const rt::Sel<long()> sel_tag { "tag" };
    static inline const rt::Sel<void(long)> sel_setTag { "setTag:" };
    static inline const rt::Sel<UIView*(long)> sel_viewWithTag { "viewWithTag:" };
    static inline const rt::Sel<bool()> sel_isUserInteractionEnabled { "isUserInteractionEnabled" };
    static inline const rt::Sel<void(bool)> sel_setUserInteractionEnabled { "setUserInteractionEnabled:" };
    static inline const rt::Sel<bool()> sel_clipsToBounds { "clipsToBounds" };
    static inline const rt::Sel<void(bool)> sel_setClipsToBounds { "setClipsToBounds:" };
    static inline const rt::Sel<unsigned long()> sel_autoresizingMask { "autoresizingMask" };
    static inline const rt::Sel<void(unsigned long)> sel_setAutoresizingMask { "setAutoresizingMask:" };
    static inline const rt::Sel<CALayer*()> sel_layer { "layer" };

    static inline const rt::Sel<UIView*()> sel_superview { "superview" };
    static inline const rt::Sel<UIWindow*()> sel_window { "window" };
    static inline const rt::Sel<Subviews()> sel_subviews { "subviews" };
    static inline const rt::Sel<void(UIView*)> sel_addSubview { "addSubview:" };
    static inline const rt::Sel<void(UIView*, long)> sel_insertSubview_atIndex { "insertSubview:atIndex:" };
    static inline const rt::Sel<void(UIView*, UIView*)> sel_insertSubview_belowSubview { "insertSubview:belowSubview:" };
    static inline const rt::Sel<void(UIView*, UIView*)> sel_insertSubview_aboveSubview { "insertSubview:aboveSubview:" };
    static inline const rt::Sel<void(UIView*)> sel_bringSubviewToFront { "bringSubviewToFront:" };
    static inline const rt::Sel<void(UIView*)> sel_sendSubviewToBack { "sendSubviewToBack:" };
    static inline const rt::Sel<void()> sel_removeFromSuperview { "removeFromSuperview" };
    static inline const rt::Sel<bool(UIView*)> sel_isDescendantOfView { "isDescendantOfView:" };
    static inline const rt::Sel<UIViewController*()> sel__viewControllerForAncestor { "_viewControllerForAncestor" };
    static inline const rt::Sel<void(UIView*)> sel_willMoveToSuperview { "willMoveToSuperview:" };
    static inline const rt::Sel<void()> sel_didMoveToSuperview { "didMoveToSuperview" };
    static inline const rt::Sel<void(UIWindow*)> sel_willMoveToWindow { "willMoveToWindow:" };
    static inline const rt::Sel<void()> sel_didMoveToWindow { "didMoveToWindow" };
    static inline const rt::Sel<void(UIView*)> sel_didAddSubview { "didAddSubview:" };
    static inline const rt::Sel<void(UIView*)> sel_willRemoveSubview { "willRemoveSubview:" };

    static inline const rt::Sel<void()> sel_layoutSubviews { "layoutSubviews" };
    static inline const rt::Sel<void()> sel_setNeedsLayout { "setNeedsLayout" };
    static inline const rt::Sel<void()> sel_layoutIfNeeded { "layoutIfNeeded" };
    static inline const rt::Sel<CGSize(CGSize)> sel_sizeThatFits { "sizeThatFits:" };
    static inline const rt::Sel<void()> sel_sizeToFit { "sizeToFit" };
    static inline const rt::Sel<void()> sel_setNeedsDisplay { "setNeedsDisplay" };

    static inline const rt::Sel<void(UIGestureRecognizer*)> sel_addGestureRecognizer { "addGestureRecognizer:" };
    static inline const rt::Sel<void(UIGestureRecognizer*)> sel_removeGestureRecognizer { "removeGestureRecognizer:" };
    static inline const rt::Sel<std::vector<rt::Ref<UIGestureRecognizer>>()> sel_gestureRecognizers { "gestureRecognizers" };

    static inline const rt::Sel<UIView*(CGPoint, UIEvent*)> sel_hitTest_withEvent { "hitTest:withEvent:" };
    static inline const rt::Sel<bool(CGPoint, UIEvent*)> sel_pointInside_withEvent { "pointInside:withEvent:" };
    static inline const rt::Sel<CGPoint(CGPoint, UIView*)> sel_convertPoint_toView { "convertPoint:toView:" };
    static inline const rt::Sel<CGPoint(CGPoint, UIView*)> sel_convertPoint_fromView { "convertPoint:fromView:" };
    static inline const rt::Sel<CGRect(CGRect, UIView*)> sel_convertRect_toView { "convertRect:toView:" };
    static inline const rt::Sel<CGRect(CGRect, UIView*)> sel_convertRect_fromView { "convertRect:fromView:" };

    // Class methods (on the metaclass).
    static inline const rt::Sel<void(double, std::function<void()>)> sel_animateWithDuration_animations { "animateWithDuration:animations:" };
    static inline const rt::Sel<void(double, std::function<void()>, std::function<void(bool)>)> sel_animateWithDuration_animations_completion { "animateWithDuration:animations:completion:" };
    static inline const rt::Sel<void(double, double, UIViewAnimationOptions, std::function<void()>, std::function<void(bool)>)> sel_animateWithDuration_delay_options_animations_completion { "animateWithDuration:delay:options:animations:completion:" };
    static inline const rt::Sel<void(std::optional<std::string>, void*)> sel_beginAnimations_context { "beginAnimations:context:" };
    static inline const rt::Sel<void(double)> sel_setAnimationDuration { "setAnimationDuration:" };
    static inline const rt::Sel<void(double)> sel_setAnimationDelay { "setAnimationDelay:" };
    static inline const rt::Sel<void(long)> sel_setAnimationCurve { "setAnimationCurve:" };
    static inline const rt::Sel<void()> sel_commitAnimations { "commitAnimations" };
    static inline const rt::Sel<void(std::function<void()>)> sel_performWithoutAnimation { "performWithoutAnimation:" };
    static inline const rt::Sel<bool()> sel_areAnimationsEnabled { "areAnimationsEnabled" };
    static inline const rt::Sel<void(bool)> sel_setAnimationsEnabled { "setAnimationsEnabled:" };

    // "init" is initWithFrame: with a zero frame, sent through the runtime.
    rt::Object* init();
    rt::Object* initWithFrame(CGRect frame);

    // Model values.
    CGRect frame() const;
    void setFrame(CGRect);
    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect);
    CGPoint center() const { return m_center; }
    void setCenter(CGPoint);
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(CGAffineTransform);
    double alpha() const { return m_alpha; }
    // Clamped to 0...1; non-finite reads as 0.
    void setAlpha(double);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool);
    UIColor* backgroundColor() const;
    void setBackgroundColor(UIColor*);
    // The own tint colour, else the superview's, else the system blue.
    UIColor* tintColor() const;
    void setTintColor(UIColor*);
    int contentMode() const { return m_contentMode; }
    void setContentMode(int mode);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // The receiver or the first descendant, depth first, with the tag.
    UIView* viewWithTag(long tag) const;
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool clipsToBounds() const;
    void setClipsToBounds(bool);
    unsigned long autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned long mask) { m_autoresizingMask = mask; }
    CALayer* layer() const { return m_layer.get(); }

    // What is drawn now.
    UIViewPresentation presentation() const;
    // True while any property of the view is animating.
    bool isAnimating() const;

    // Hierarchy.
    UIView* superview() const { return m_superview.get(); }
    UIWindow* window() const;
    const Subviews& subviews() const { return m_subviews; }
    void addSubview(UIView*);
    // Indexes out of range clamp to the ends.
    void insertSubview(UIView*, long index);
    void insertSubviewBelow(UIView*, UIView* sibling);
    void insertSubviewAbove(UIView*, UIView* sibling);
    void bringSubviewToFront(UIView*);
    void sendSubviewToBack(UIView*);
    void removeFromSuperview();
    bool isDescendantOfView(UIView*) const;
    UIViewController* _viewControllerForAncestor() const;
    // The view controller whose view this is, or null.
    UIViewController* viewController() const { return m_viewController.get(); }

    // Hooks with empty bodies; subclasses register their own.
    void willMoveToSuperview(UIView*) { }
    void didMoveToSuperview() { }
    void willMoveToWindow(UIWindow*) { }
    void didMoveToWindow() { }
    void didAddSubview(UIView*) { }
    void willRemoveSubview(UIView*) { }

    // Layout.
    void layoutSubviews() { }
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    CGSize sizeThatFits(CGSize) const;
    void sizeToFit();
    // Nothing is cached between frames; kept for callers that ask to redraw.
    void setNeedsDisplay();

    // Gesture recognizers; adding sets the recognizer's view.
    void addGestureRecognizer(UIGestureRecognizer*);
    void removeGestureRecognizer(UIGestureRecognizer*);
    const std::vector<rt::Ref<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Hit testing, on model values: hidden views, views with alpha below 0.01
    // and views without user interaction are skipped; subviews are asked
    // front to back, each through the runtime.
    UIView* hitTest(CGPoint point, UIEvent* event);
    bool pointInside(CGPoint point, UIEvent* event) const;

    // Conversion between the coordinates of two views. A null view means the
    // screen, the space window frames are given in (for a window at the
    // screen's origin, its own space; for a view outside any window, the
    // space of its topmost ancestor's superview).
    CGPoint convertPoint(CGPoint, UIView* to) const;
    CGPoint convertPointFrom(CGPoint, UIView* from) const;
    CGRect convertRect(CGRect, UIView* to) const;
    CGRect convertRectFrom(CGRect, UIView* from) const;

    // Animations. The block's property changes animate from the presentation
    // value to the new model value. Durations of 0 (or less) and changes made
    // outside a block do not animate; a change to another value stops a
    // running animation of the same property, whose completion then runs with
    // false on the next turn of the run loop (setting the value the property
    // already has changes nothing). A completion runs on the run loop when the last of its
    // animations ends: with true when all ran to the end, false when one was
    // replaced or stopped; a block that animated nothing completes on the next
    // turn with true.
    static void animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool)> completion = {});
    static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options, std::function<void()> animations, std::function<void(bool)> completion);
    static void beginAnimations(std::optional<std::string> animationID, void* context);
    static void setAnimationDuration(double);
    static void setAnimationDelay(double);
    static void setAnimationCurve(long);
    static void commitAnimations();
    static void performWithoutAnimation(std::function<void()>);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool);

    // The render tree of this view and its visible subviews, from
    // presentation values at the current time, in the superview's coordinates.
    render::Node renderNode() const;

    UIResponder* nextResponder() const;

    UIView();
    ~UIView() override;

    // For the library's animator.
    enum class Property { Center, Bounds, Transform, Alpha, BackgroundColor, Count };
    struct Animation;

protected:
    // Adds a subclass's own content (text, image, backdrop) to its node.
    virtual void fillRenderNode(render::Node&) const;

    // For subclasses whose drawn content depends on the size of the bounds.
    virtual void boundsSizeChanged(CGSize oldSize);

private:
    friend class UIViewController;
    friend class UIWindow;
    friend class platform::LayoutEngine;
    friend class platform::ViewAnimator;

    void applyCenter(CGPoint);
    void applyBounds(CGRect);
    void applyTransform(CGAffineTransform);
    void applyAlpha(double);
    void applyBackgroundColor(UIColor*);
    void resizeSubviews(CGSize oldSize);
    void insertSubviewAt(UIView*, size_t index);
    void detachFromSuperview();
    void windowChanged(UIWindow* oldWindow, UIWindow* newWindow);
    void sendWillMoveToWindow(UIWindow*);
    void sendDidMoveToWindow();
    CGAffineTransform transformToSuperview() const;
    CGAffineTransform transformToScreen() const;

    CGPoint m_center;
    CGRect m_bounds;
    CGAffineTransform m_transform;
    double m_alpha { 1 };
    bool m_hidden { false };
    rt::Ref<UIColor> m_backgroundColor;
    rt::Ref<UIColor> m_tintColor;
    int m_contentMode { UIViewContentModeScaleToFill };
    long m_tag { 0 };
    bool m_userInteractionEnabled { true };
    unsigned long m_autoresizingMask { UIViewAutoresizingNone };
    rt::Ref<CALayer> m_layer;

    rt::Weak<UIView> m_superview;
    Subviews m_subviews;
    rt::Weak<UIViewController> m_viewController;
    std::vector<rt::Ref<UIGestureRecognizer>> m_gestureRecognizers;

    // Layout marks: this view needs a pass; some descendant does.
    bool m_needsLayout { false };
    bool m_subtreeNeedsLayout { false };
    bool m_queuedForLayout { false };
    bool m_isWindow { false };

    // Running animations, one slot per property.
    std::array<std::shared_ptr<Animation>, static_cast<size_t>(Property::Count)> m_animations;
};

// Creates a view of a C++ class and sends it initWithFrame:, the way
// alloc/initWithFrame: does (create<T>() sends init, a zero frame).
template<typename T>
rt::Ref<T> createWithFrame(CGRect frame)
{
    rt::Ref<T> view = rt::make<T>();
    rt::send(view.get(), UIView::sel_initWithFrame, frame);
    return view;
}
