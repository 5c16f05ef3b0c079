#pragma once

// Scroll views: a view whose bounds origin is its content offset, so its
// subviews (the content) move up as the offset grows. The offset stays
// between zero and the content's overhang below the bounds (no rubber band);
// a content size smaller than the bounds does not scroll at all.
//
// Scrolling is done from code (setContentOffset:, or scrollBy for the
// device's scroll input); a pan of the finger is not tracked.

#include "platform/uikit/UIView.h"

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

    UIScrollView();
    ~UIScrollView() override;

protected:
    void boundsSizeChanged(CGSize oldSize) override;

private:
    CGSize m_contentSize {};
};
