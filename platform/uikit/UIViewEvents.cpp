/*
 * Keeps a view's gesture recognizers and maps points and rectangles between views. A recognizer is
 * held by reference while in the list, and attaching it takes it from its previous view first, so
 * it sits on one view at a time. Hit testing goes through the subviews from last to first,
 * carrying the point into each child's coordinates with the inverse of that child's
 * transformToSuperview. It asks pointInside and hitTest by message, so subclass overrides take
 * part. Each conversion walks up to the topmost ancestor through transformToScreen, then down
 * through the inverse of the other view's chain.
 */
#include "UIView.h"

#include "platform/uikit/UIGestureRecognizer.h"

#include <algorithm>

// MARK: Gesture recognizers

void UIView::addGestureRecognizer(UIGestureRecognizer* recognizer)
{
    // A null recognizer is ignored, and one already in the list is left in place, so adding it
    // twice never duplicates it.
    if (!recognizer)
        return;
    for (const auto& existing : m_gestureRecognizers) {
        if (existing.get() == recognizer)
            return;
    }
    // The reference is taken before the old view drops the recognizer, so it is not freed during
    // the move if that view held the only reference.
    rt::Ref<UIGestureRecognizer> keep(recognizer);
    // The old view removes it by message, so its own removeGestureRecognizer override runs.
    if (UIView* owner = recognizer->view(); owner && owner != this)
        rt::send(owner, sel_removeGestureRecognizer, recognizer);
    m_gestureRecognizers.push_back(keep);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer)
{
    // Matches by pointer; a recognizer not attached here, null included, returns without any
    // change.
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    // Held until setView has run, since erasing may drop the last reference.
    rt::Ref<UIGestureRecognizer> keep = *it;
    m_gestureRecognizers.erase(it);
    recognizer->setView(nullptr);
}

// MARK: Hit testing and conversion

UIView* UIView::hitTest(CGPoint point, UIEvent* event)
{
    // An alpha below 0.01 counts as invisible, and such a view hides its whole subtree from hits,
    // as hidden or non-interactive views do.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    // A child that lies outside this view's bounds can't be hit, because the parent is tested
    // first.
    if (!rt::send(this, sel_pointInside_withEvent, point, event))
        return nullptr;
    // Iterates over a copy, so a hitTest override that changes the subviews can't break the loop.
    Subviews children = m_subviews;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        UIView* child = it->get();
        // Example: a child with bounds (0,0,20,20) and centre (50,50) and no transform maps a
        // parent point (45,45) to local (15,15).
        CGPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(child->transformToSuperview()));
        if (UIView* hit = rt::send(child, sel_hitTest_withEvent, local, event))
            return hit;
    }
    return this;
}

bool UIView::pointInside(CGPoint point, UIEvent*) const
{
    // Bounds include their origin, so the point is in the view's own coordinates, scroll offset
    // included.
    return CGRectContainsPoint(m_bounds, point);
}

// From the view's own coordinates to its superview's: about the middle of the
// bounds, through the transform, onto the centre.
CGAffineTransform UIView::transformToSuperview() const
{
    // Example: bounds (0,0,100,40), centre (200,100), identity transform: local (0,0) becomes
    // (-50,-20), then (150,80).
    CGPoint middle { CGRectGetMidX(m_bounds), CGRectGetMidY(m_bounds) };
    CGAffineTransform result = CGAffineTransformMakeTranslation(-middle.x, -middle.y);
    result = CGAffineTransformConcat(result, m_transform);
    return CGAffineTransformConcat(result, CGAffineTransformMakeTranslation(m_center.x, m_center.y));
}

CGAffineTransform UIView::transformToScreen() const
{
    // Each ancestor's step is appended after the ones below it, so the result ends in the space
    // that holds the topmost ancestor's centre.
    CGAffineTransform result = transformToSuperview();
    for (const UIView* node = superview(); node; node = node->superview())
        result = CGAffineTransformConcat(result, node->transformToSuperview());
    return result;
}

CGPoint UIView::convertPoint(CGPoint point, UIView* to) const
{
    CGAffineTransform t = transformToScreen();
    // Up from this view, then down into `to`; with `to` null the point stays in the topmost
    // ancestor's space.
    if (to)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(to->transformToScreen()));
    return CGPointApplyAffineTransform(point, t);
}

CGPoint UIView::convertPointFrom(CGPoint point, UIView* from) const
{
    CGAffineTransform t = CGAffineTransformInvert(transformToScreen());
    // The source's upward chain runs first, then the inverse of this view's chain.
    if (from)
        t = CGAffineTransformConcat(from->transformToScreen(), t);
    return CGPointApplyAffineTransform(point, t);
}

CGRect UIView::convertRect(CGRect rect, UIView* to) const
{
    CGAffineTransform t = transformToScreen();
    if (to)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(to->transformToScreen()));
    // A rotated rectangle becomes its bounding box, so converting it there and back can make it
    // larger.
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFrom(CGRect rect, UIView* from) const
{
    CGAffineTransform t = CGAffineTransformInvert(transformToScreen());
    if (from)
        t = CGAffineTransformConcat(from->transformToScreen(), t);
    return CGRectApplyAffineTransform(rect, t);
}
