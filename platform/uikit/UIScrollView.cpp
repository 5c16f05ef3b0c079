#include "platform/uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>

RT_DEFINE_CLASS(UIScrollView, UIView)
{
    rt::addMethod(cls, sel_contentOffset, &UIScrollView::contentOffset);
    rt::addMethod(cls, sel_setContentOffset, [](rt::Object* self, rt::SEL, CGPoint offset) {
        static_cast<UIScrollView*>(self)->setContentOffset(offset);
    });
    rt::addMethod(cls, sel_setContentOffset_animated, [](rt::Object* self, rt::SEL, CGPoint offset, bool animated) {
        static_cast<UIScrollView*>(self)->setContentOffset(offset, animated);
    });
    rt::addMethod(cls, sel_contentSize, &UIScrollView::contentSize);
    rt::addMethod(cls, sel_setContentSize, &UIScrollView::setContentSize);
}

UIScrollView::UIScrollView()
{
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView() = default;

CGPoint UIScrollView::maximumContentOffset() const
{
    CGSize size = bounds().size;
    return { std::max(0.0, m_contentSize.width - size.width), std::max(0.0, m_contentSize.height - size.height) };
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    CGPoint maximum = maximumContentOffset();
    if (!std::isfinite(offset.x))
        offset.x = 0;
    if (!std::isfinite(offset.y))
        offset.y = 0;
    offset.x = std::clamp(offset.x, 0.0, maximum.x);
    offset.y = std::clamp(offset.y, 0.0, maximum.y);
    CGRect b = bounds();
    if (b.origin.x == offset.x && b.origin.y == offset.y)
        return;
    b.origin = offset;
    rt::send(this, UIView::sel_setBounds, b);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    UIView::animateWithDuration(0.3, [&] { setContentOffset(offset); });
}

void UIScrollView::setContentSize(CGSize size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    m_contentSize = { std::max(0.0, size.width), std::max(0.0, size.height) };
    setContentOffset(contentOffset());
}

void UIScrollView::scrollBy(double dy)
{
    if (!std::isfinite(dy))
        return;
    setContentOffset({ contentOffset().x, contentOffset().y + dy });
}

void UIScrollView::boundsSizeChanged(CGSize oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    setContentOffset(contentOffset());
}
