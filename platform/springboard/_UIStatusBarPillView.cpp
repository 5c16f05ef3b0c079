#include "platform/springboard/_UIStatusBarPillView.h"

RT_DEFINE_CLASS(_UIStatusBarPillView, UIView)
{
    rt::addMethod(cls, sel_layoutSubviews, &_UIStatusBarPillView::layoutSubviews);
}

_UIStatusBarPillView::~_UIStatusBarPillView() = default;

namespace {

// The capsule's size, and how far it reaches left of the time.
constexpr CGSize capsuleSize { 70, 22 };
constexpr double capsuleLeft = 8;

}

CGRect _UIStatusBarPillView::callFrame(CGRect foregroundBounds)
{
    double height = foregroundBounds.size.height;
    double middle = height > 30 ? height / 2 + 3 : height / 2;
    return CGRect { { capsuleLeft, middle - capsuleSize.height / 2 }, capsuleSize };
}
