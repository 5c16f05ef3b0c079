#pragma once

// The layer of a view: the drawing attributes that views leave to their
// layer (corner radius and curve, clipping, border, compositing filter,
// filters). Each view owns exactly one layer and is its delegate; setting an
// attribute takes effect at the next drawing, without animation.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Forward.h"

#include <optional>
#include <string>
#include <vector>

class CALayer : public NSObject {
    RT_DECLARE_CLASS(CALayer)
public:
    static inline const rt::Sel<double()> sel_cornerRadius { "cornerRadius" };
    static inline const rt::Sel<void(double)> sel_setCornerRadius { "setCornerRadius:" };
    static inline const rt::Sel<std::string()> sel_cornerCurve { "cornerCurve" };
    static inline const rt::Sel<void(std::string)> sel_setCornerCurve { "setCornerCurve:" };
    static inline const rt::Sel<bool()> sel_masksToBounds { "masksToBounds" };
    static inline const rt::Sel<void(bool)> sel_setMasksToBounds { "setMasksToBounds:" };
    static inline const rt::Sel<double()> sel_borderWidth { "borderWidth" };
    static inline const rt::Sel<void(double)> sel_setBorderWidth { "setBorderWidth:" };
    static inline const rt::Sel<UIColor*()> sel_borderColor { "borderColor" };
    static inline const rt::Sel<void(UIColor*)> sel_setBorderColor { "setBorderColor:" };
    static inline const rt::Sel<std::optional<std::string>()> sel_compositingFilter { "compositingFilter" };
    static inline const rt::Sel<void(std::optional<std::string>)> sel_setCompositingFilter { "setCompositingFilter:" };
    static inline const rt::Sel<std::vector<std::string>()> sel_filters { "filters" };
    static inline const rt::Sel<void(std::vector<std::string>)> sel_setFilters { "setFilters:" };

    static inline const char* const kCACornerCurveCircular = "circular";
    static inline const char* const kCACornerCurveContinuous = "continuous";

    double cornerRadius() const { return m_cornerRadius; }
    // Negative and non-finite radii read as 0.
    void setCornerRadius(double);
    const std::string& cornerCurve() const { return m_cornerCurve; }
    // "continuous" or "circular"; anything else keeps the current curve.
    void setCornerCurve(std::string);
    // The same flag as the view's clipsToBounds.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double);
    // Black unless set; setting null restores black.
    UIColor* borderColor() const;
    void setBorderColor(UIColor*);
    // "destOut" makes the layer erase what lies beneath it in its window.
    const std::optional<std::string>& compositingFilter() const { return m_compositingFilter; }
    void setCompositingFilter(std::optional<std::string>);
    const std::vector<std::string>& filters() const { return m_filters; }
    void setFilters(std::vector<std::string>);

    // The view this layer belongs to; null for a free-standing layer.
    UIView* delegate() const;

    CALayer();
    ~CALayer() override;

private:
    friend class UIView;
    UIView* m_view { nullptr };
    double m_cornerRadius { 0 };
    std::string m_cornerCurve { "circular" };
    bool m_masksToBounds { false };
    double m_borderWidth { 0 };
    rt::Ref<UIColor> m_borderColor;
    std::optional<std::string> m_compositingFilter;
    std::vector<std::string> m_filters;
};
