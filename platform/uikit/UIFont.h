#pragma once

// Fonts. Every font is the system font (Inter, drawn and measured by the
// renderer) at a point size and a weight on the platform's scale, where 0 is
// regular and 0.4 bold. Immutable.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Forward.h"

inline constexpr double UIFontWeightUltraLight = -0.8;
inline constexpr double UIFontWeightThin = -0.6;
inline constexpr double UIFontWeightLight = -0.4;
inline constexpr double UIFontWeightRegular = 0.0;
inline constexpr double UIFontWeightMedium = 0.23;
inline constexpr double UIFontWeightSemibold = 0.3;
inline constexpr double UIFontWeightBold = 0.4;
inline constexpr double UIFontWeightHeavy = 0.56;
inline constexpr double UIFontWeightBlack = 0.62;

class UIFont : public NSObject {
    RT_DECLARE_CLASS(UIFont)
public:
    static inline const rt::Sel<rt::Ref<UIFont>(double)> sel_systemFontOfSize { "systemFontOfSize:" };
    static inline const rt::Sel<rt::Ref<UIFont>(double, double)> sel_systemFontOfSize_weight { "systemFontOfSize:weight:" };
    static inline const rt::Sel<rt::Ref<UIFont>(double)> sel_boldSystemFontOfSize { "boldSystemFontOfSize:" };
    static inline const rt::Sel<rt::Ref<UIFont>(double, double)> sel_monospacedDigitSystemFontOfSize_weight { "monospacedDigitSystemFontOfSize:weight:" };
    static inline const rt::Sel<double()> sel_pointSize { "pointSize" };
    static inline const rt::Sel<rt::Ref<UIFont>(double)> sel_fontWithSize { "fontWithSize:" };

    static rt::Ref<UIFont> systemFontOfSize(double size);
    static rt::Ref<UIFont> systemFontOfSize(double size, double weight);
    static rt::Ref<UIFont> boldSystemFontOfSize(double size);
    static rt::Ref<UIFont> monospacedDigitSystemFontOfSize(double size, double weight);
    // The size labels use when given no font.
    static double systemFontSize() { return 17.0; }

    double pointSize() const { return m_pointSize; }
    double weight() const { return m_weight; }
    rt::Ref<UIFont> fontWithSize(double size) const;
    bool isEqual(rt::Object* other) const;

    // Weights map onto the renderer's four faces: below 0.2 regular, below
    // 0.27 medium, below 0.35 semibold, else bold.
    render::Font toRender() const;

    UIFont() = default;
    ~UIFont() override;

private:
    double m_pointSize { 17.0 };
    double m_weight { UIFontWeightRegular };
};
