/*
 * Registers layoutSubviews with the runtime for both generations' foreground views, so each layout
 * pass reaches placeStatusBarItems(). That call frames every item subview and leaves other
 * subviews, such as the capsule, where they are.
 */
#include "platform/springboard/StatusBarForegroundView.h"

#include "platform/springboard/StatusBarItemView.h"

RT_DEFINE_CLASS(_UIStatusBarForegroundView, UIView)
{
    rt::addMethod(cls, sel_layoutSubviews, &_UIStatusBarForegroundView::layoutSubviews);
}

RT_DEFINE_CLASS(UIStatusBarForegroundView, UIView)
{
    rt::addMethod(cls, sel_layoutSubviews, &UIStatusBarForegroundView::layoutSubviews);
}

_UIStatusBarForegroundView::~_UIStatusBarForegroundView() = default;
UIStatusBarForegroundView::~UIStatusBarForegroundView() = default;

void _UIStatusBarForegroundView::layoutSubviews()
{
    platform::placeStatusBarItems(this);
}

void UIStatusBarForegroundView::layoutSubviews()
{
    platform::placeStatusBarItems(this);
}
