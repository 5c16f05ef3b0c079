/*
 * Implements the layer's attribute setters and registers each accessor with the runtime, so
 * messages sent with the selectors declared in the header reach them. Every setter that stores a
 * value calls platform::setNeedsDisplay, which bumps the display generation so the next screen
 * check draws again.
 */
#include "CALayer.h"

#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

#include <cmath>

// The getters that return const references are wrapped in lambdas. A lambda's deduced return type
// drops the reference, so each one returns a copy that matches the selector's by-value signature.
RT_DEFINE_CLASS(CALayer, NSObject)
{
    rt::addMethod(cls, sel_cornerRadius, &CALayer::cornerRadius);
    rt::addMethod(cls, sel_setCornerRadius, &CALayer::setCornerRadius);
    rt::addMethod(cls, sel_cornerCurve, [](rt::Object* self, rt::SEL) { return static_cast<CALayer*>(self)->cornerCurve(); });
    rt::addMethod(cls, sel_setCornerCurve, &CALayer::setCornerCurve);
    rt::addMethod(cls, sel_masksToBounds, &CALayer::masksToBounds);
    rt::addMethod(cls, sel_setMasksToBounds, &CALayer::setMasksToBounds);
    rt::addMethod(cls, sel_borderWidth, &CALayer::borderWidth);
    rt::addMethod(cls, sel_setBorderWidth, &CALayer::setBorderWidth);
    rt::addMethod(cls, sel_borderColor, &CALayer::borderColor);
    rt::addMethod(cls, sel_setBorderColor, &CALayer::setBorderColor);
    rt::addMethod(cls, sel_compositingFilter, [](rt::Object* self, rt::SEL) { return static_cast<CALayer*>(self)->compositingFilter(); });
    rt::addMethod(cls, sel_setCompositingFilter, &CALayer::setCompositingFilter);
    rt::addMethod(cls, sel_filters, [](rt::Object* self, rt::SEL) { return static_cast<CALayer*>(self)->filters(); });
    rt::addMethod(cls, sel_setFilters, &CALayer::setFilters);
}

CALayer::CALayer() = default;
CALayer::~CALayer() = default;

void CALayer::setCornerRadius(double radius)
{
    // Any value that is not both finite and positive becomes 0: -3, NaN and infinity all store 0.
    m_cornerRadius = std::isfinite(radius) && radius > 0 ? radius : 0;
    platform::setNeedsDisplay();
}

void CALayer::setCornerCurve(std::string curve)
{
    // A rejected curve returns before setNeedsDisplay, so it asks for no redraw.
    if (curve != kCACornerCurveCircular && curve != kCACornerCurveContinuous)
        return;
    m_cornerCurve = std::move(curve);
    platform::setNeedsDisplay();
}

void CALayer::setMasksToBounds(bool masks)
{
    m_masksToBounds = masks;
    platform::setNeedsDisplay();
}

void CALayer::setBorderWidth(double width)
{
    m_borderWidth = std::isfinite(width) && width > 0 ? width : 0;
    platform::setNeedsDisplay();
}

UIColor* CALayer::borderColor() const
{
    return m_borderColor ? m_borderColor.get() : UIColor::blackColor();
}

void CALayer::setBorderColor(UIColor* color)
{
    // A null color is stored as an empty reference, which borderColor() reads back as black.
    m_borderColor = rt::Ref<UIColor>(color);
    platform::setNeedsDisplay();
}

void CALayer::setCompositingFilter(std::optional<std::string> filter)
{
    m_compositingFilter = std::move(filter);
    platform::setNeedsDisplay();
}

void CALayer::setFilters(std::vector<std::string> filters)
{
    m_filters = std::move(filters);
    platform::setNeedsDisplay();
}

UIView* CALayer::delegate() const
{
    // Only UIView, a friend, writes m_view; the layer holds it as a raw pointer.
    return m_view;
}
