/*
 * Geometry and appearance properties of a view. Each public setter sanitizes its input and hands
 * it to an apply method. That method reads the property's presentation value, stores the new model
 * value and reports both to ViewAnimator, which can then animate the change. The frame is not
 * stored: it is derived from the bounds size, the transform and the centre, and setFrame works
 * that back into a centre and a bounds size. A change of bounds size marks the view for layout,
 * autoresizes its subviews and calls the boundsSizeChanged hook. presentation() reads the animated
 * values back from ViewAnimator.
 */
#include "UIView.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/ViewAnimator.h"

#include <algorithm>
#include <cmath>

using platform::ViewAnimator;

namespace {

// The bounds size whose transformed bounding box has the given size.
CGSize untransformedSize(CGSize frameSize, CGAffineTransform t)
{
    // With absolute coefficients, a w×h box transforms to a bounding box of width a·w + c·h and
    // height b·w + d·h. Solving these two equations for w and h gives the size. Example: a 90°
    // rotation has a=d=0 and b=c=1, so det is -1, and a 100×40 frame gives 40×100 bounds.
    double a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
    double det = a * d - b * c;
    if (std::abs(det) > 1e-9) {
        double width = (d * frameSize.width - c * frameSize.height) / det;
        double height = (a * frameSize.height - b * frameSize.width) / det;
        // Tiny negative results are rounded up to zero; a clearly negative result means no bounds
        // size gives this box, so the fallback below is used.
        if (width >= -1e-9 && height >= -1e-9)
            return { std::max(width, 0.0), std::max(height, 0.0) };
    }
    // A zero determinant also ends up here, for example at 45°, where all four coefficients are
    // equal. The frame size is then divided by scaleOf(t) on both axes, or kept as it is when that
    // scale is zero.
    double scale = scaleOf(t);
    if (scale > 1e-9)
        return { frameSize.width / scale, frameSize.height / scale };
    return frameSize;
}

}

// MARK: Geometry

CGRect UIView::frame() const
{
    // The bounds origin plays no part. Example: bounds 100×40 with centre (200,100) and no
    // transform gives a frame of (150,80,100,40).
    CGRect local { { -m_bounds.size.width / 2, -m_bounds.size.height / 2 }, m_bounds.size };
    if (!CGAffineTransformIsIdentity(m_transform))
        local = CGRectApplyAffineTransform(local, m_transform);
    return CGRectOffset(local, m_center.x, m_center.y);
}

void UIView::setFrame(CGRect frame)
{
    frame = platform::sanitized(frame);
    // The bounds origin is kept, so setting the frame never changes the scroll offset.
    CGSize size = CGAffineTransformIsIdentity(m_transform) ? frame.size : untransformedSize(frame.size, m_transform);
    // The centre is stored before the bounds, so the layout marking, autoresizing and
    // boundsSizeChanged triggered by the new size already see the new centre.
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
    // Clamped after sanitizing, so 1.5 is stored as 1 and -0.2 as 0.
    applyAlpha(std::clamp(platform::sanitized(alpha), 0.0, 1.0));
}

void UIView::setHidden(bool hidden)
{
    // Hidden isn't animated: an unchanged value does nothing, and a changed one only requests a
    // redraw.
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
    // The nearest view in the superview chain with its own tint wins; with none set anywhere,
    // system blue is returned.
    for (const UIView* view = this; view; view = view->superview()) {
        if (view->m_tintColor)
            return view->m_tintColor.get();
    }
    return UIColor::systemBlueColor();
}

void UIView::setTintColor(UIColor* color)
{
    // Null clears this view's own tint, so it inherits again; tint is not passed to ViewAnimator.
    m_tintColor = rt::Ref<UIColor>(color);
    platform::setNeedsDisplay();
}

void UIView::setContentMode(int mode)
{
    m_contentMode = mode;
    platform::setNeedsDisplay();
}

UIView* UIView::viewWithTag(long tag) const
{
    // Depth first, this view before its subviews in order; the first match is returned.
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
    // The clipping flag lives on the layer, not on the view.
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
    // Read before the model value changes, so propertyChanged receives the value from before the
    // change.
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
    // Moving only the bounds origin, as a scroll does, triggers none of the layout work. Subviews
    // are resized from the old size before the subclass hook runs.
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
    // Colours are compared by value, so a different but equal UIColor object is still a no-op.
    if (colorsEqual(color, m_backgroundColor.get()) && !ViewAnimator::isAnimatingContext())
        return;
    auto before = ViewAnimator::presentationValue(this, Property::BackgroundColor);
    m_backgroundColor = rt::Ref<UIColor>(color);
    ViewAnimator::propertyChanged(this, Property::BackgroundColor, before);
}

// Does nothing by default; subclasses override it to react to a new size.
void UIView::boundsSizeChanged(CGSize) { }

// Autoresizing: the flexible parts of each axis share the change of the
// superview's size in proportion to their current lengths.
void UIView::resizeSubviews(CGSize oldSize)
{
    if (m_subviews.empty())
        return;
    // Example: the width goes from 100 to 160, and a child at x=20 with width 40 has flexible left
    // margin and width. The parts are {20,40,0}, so the left margin gets 20 and the width 40:
    // x=40, width=80, and the right margin stays 40.
    auto resizeAxis = [](double& origin, double& length, double oldTotal, double newTotal, bool flexibleBefore, bool flexibleLength, bool flexibleAfter) {
        double delta = newTotal - oldTotal;
        if (delta == 0 || !(flexibleBefore || flexibleLength || flexibleAfter))
            return;
        double before = origin, after = oldTotal - origin - length;
        // A part with negative length, such as a child overlapping the edge, counts as zero.
        double parts[3] = { flexibleBefore ? std::max(before, 0.0) : 0, flexibleLength ? std::max(length, 0.0) : 0, flexibleAfter ? std::max(after, 0.0) : 0 };
        double sum = parts[0] + parts[1] + parts[2];
        int count = int(flexibleBefore) + int(flexibleLength) + int(flexibleAfter);
        auto share = [&](int i, bool flexible) {
            if (!flexible)
                return 0.0;
            // If every flexible part is zero-length, the change is split evenly. Example: both
            // margins flexible, a delta of 10, so the origin moves by 5.
            return sum > 0 ? delta * parts[i] / sum : delta / count;
        };
        // The trailing margin is not stored; it takes whatever origin and length leave.
        origin += share(0, flexibleBefore);
        length = std::max(0.0, length + share(1, flexibleLength));
    };
    // A copy, because a child's setFrame may change this view's subviews.
    Subviews children = m_subviews;
    for (const auto& child : children) {
        unsigned long mask = child->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone)
            continue;
        // Works on the child's frame, the transformed box, and sets it by message so setFrame
        // overrides run.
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
    // ViewAnimator packs values into v: centre as x,y; bounds as x,y,w,h; transform as
    // a,b,c,d,tx,ty.
    result.center = { center.v[0], center.v[1] };
    auto bounds = ViewAnimator::presentationValue(this, Property::Bounds);
    result.bounds = { { bounds.v[0], bounds.v[1] }, { bounds.v[2], bounds.v[3] } };
    auto transform = ViewAnimator::presentationValue(this, Property::Transform);
    result.transform = { transform.v[0], transform.v[1], transform.v[2], transform.v[3], transform.v[4], transform.v[5] };
    result.alpha = ViewAnimator::presentationValue(this, Property::Alpha).v[0];
    // The animator is asked for a colour only while a background-colour animation is in place;
    // otherwise the model colour is used. An animated value marked none leaves the colour unset.
    // The white form uses v[0] as the grey level and v[3] as alpha.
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
    // The view counts as animating if any property has an animation slot set.
    for (const auto& animation : m_animations) {
        if (animation)
            return true;
    }
    return false;
}
