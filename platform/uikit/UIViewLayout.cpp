/*
 * Layout entry points that hand the work to platform::LayoutEngine, and content sizing. Marking is
 * lazy; layoutIfNeeded runs a pass from the highest ancestor in an unbroken run of marked ones.
 */
#include "UIView.h"

#include "platform/uikit/LayoutEngine.h"

#include <algorithm>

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
    // Asked by message so overrides run; the default returns the current size, so sizeToFit
    // changes nothing unless sizeThatFits is overridden.
    CGSize size = platform::sanitized(rt::send(this, sel_sizeThatFits, m_bounds.size));
    size.width = std::max(size.width, 0.0);
    size.height = std::max(size.height, 0.0);
    // Without a transform the frame keeps its origin; with one, only the bounds size changes and
    // the centre stays put.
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
