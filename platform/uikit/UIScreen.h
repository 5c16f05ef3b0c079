#pragma once

// The device's screen: bounds in points and the scale to pixels. The device
// configures it once at start (platform::configureScreen); 390x844 at 3 until then.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"

class UIScreen : public NSObject {
    RT_DECLARE_CLASS(UIScreen)
public:
    static inline const rt::Sel<UIScreen*()> sel_mainScreen { "mainScreen" };
    static inline const rt::Sel<CGRect()> sel_bounds { "bounds" };
    static inline const rt::Sel<double()> sel_scale { "scale" };
    static inline const rt::Sel<double()> sel_nativeScale { "nativeScale" };

    static UIScreen* mainScreen();
    CGRect bounds() const { return m_bounds; }
    double scale() const { return m_scale; }
    double nativeScale() const { return m_scale; }

    UIScreen() = default;
    ~UIScreen() override;

private:
    friend void setMainScreenGeometry(double, double, double);
    CGRect m_bounds { { 0, 0 }, { 390, 844 } };
    double m_scale { 3 };
};

namespace platform {

// Sizes in points; non-finite or non-positive values are ignored.
void configureScreen(double width, double height, double scale);

}
