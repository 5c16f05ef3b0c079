#pragma once

// Scroll views: a view whose bounds origin is its content offset, so its
// subviews (the content) move up as the offset grows. Set from code
// (setContentOffset:, or scrollBy for the device's scroll input), the offset
// stays between zero and the content's overhang below the bounds; a content
// size smaller than the bounds does not scroll at all.
//
// A drag of the finger scrolls it (vertically): the content follows the
// finger, and past either end it follows less and less (the rubber band).
// Lifted while moving, the content goes on at the finger's speed and slows
// down at the platform's normal rate (0.998 a millisecond); content left
// past an end springs back to it. Both run on a 60 Hz timer of the run
// loop's clock; a new drag of the content takes over from them.

#include "platform/uikit/UIView.h"

class NSTimer;
class UIScrollViewPanGestureRecognizer;

class UIScrollView : public UIView {
    RT_DECLARE_CLASS(UIScrollView)
public:
    static inline const rt::Sel<CGPoint()> sel_contentOffset { "contentOffset" };
    static inline const rt::Sel<void(CGPoint)> sel_setContentOffset { "setContentOffset:" };
    static inline const rt::Sel<void(CGPoint, bool)> sel_setContentOffset_animated { "setContentOffset:animated:" };
    static inline const rt::Sel<CGSize()> sel_contentSize { "contentSize" };
    static inline const rt::Sel<void(CGSize)> sel_setContentSize { "setContentSize:" };

    CGPoint contentOffset() const { return bounds().origin; }
    // Clamped to the scrollable range.
    void setContentOffset(CGPoint);
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    // Keeps the offset in the new range.
    void setContentSize(CGSize);
    // The largest offset the content allows.
    CGPoint maximumContentOffset() const;
    // Moves the content by dy points (positive: towards its end), clamped.
    void scrollBy(double dy);

    static inline const rt::Sel<void()> sel__handlePan { "_handlePan" };
    UIScrollViewPanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return static_cast<bool>(m_motion); }

    UIScrollView();
    ~UIScrollView() override;

protected:
    void boundsSizeChanged(CGSize oldSize) override;

private:
    void handlePan();
    void setOffsetY(double y);
    // Where a drag that has moved the finger by dy leaves the offset.
    double draggedOffset(double dy) const;
    void startMotion(double velocity);
    void stepMotion(double seconds);
    void stopMotion();

    CGSize m_contentSize {};
    rt::Ref<UIScrollViewPanGestureRecognizer> m_pan;
    bool m_dragging { false };
    double m_dragStartOffset { 0 };
    rt::Ref<NSTimer> m_motion;
    double m_velocity { 0 };
};
