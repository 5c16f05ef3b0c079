#pragma once

// The device's screen: bounds in points and the scale to pixels. The device
// configures it once at start (platform::configureScreen); 390x844 at 3 until then.
//
// As from iOS 8, the bounds follow the interface orientation: turned to a
// landscape orientation (3 or 4) the screen is as wide as the panel is high.
// The panel itself (nativeBounds, in pixels, and portraitSize, in points)
// stays portrait; the renderer turns what the interface draws onto it.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"

class UIScreen : public NSObject {
    RT_DECLARE_CLASS(UIScreen)
public:
    static inline const rt::Sel<UIScreen*()> sel_mainScreen { "mainScreen" };
    static inline const rt::Sel<CGRect()> sel_bounds { "bounds" };
    static inline const rt::Sel<double()> sel_scale { "scale" };
    static inline const rt::Sel<double()> sel_nativeScale { "nativeScale" };
    static inline const rt::Sel<CGRect()> sel_nativeBounds { "nativeBounds" };

    static UIScreen* mainScreen();
    CGRect bounds() const;
    double scale() const { return m_scale; }
    double nativeScale() const { return m_scale; }
    // The panel, portrait, in pixels.
    CGRect nativeBounds() const;
    // The panel, portrait, in points.
    CGSize portraitSize() const { return m_bounds.size; }
    // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    long interfaceOrientation() const { return m_orientation; }
    bool isLandscape() const { return m_orientation == 3 || m_orientation == 4; }

    UIScreen() = default;
    ~UIScreen() override;

private:
    friend void setMainScreenGeometry(double, double, double);
    friend void setMainScreenOrientation(long);
    CGRect m_bounds { { 0, 0 }, { 390, 844 } };
    double m_scale { 3 };
    long m_orientation { 1 };
};

namespace platform {

// Sizes in points; non-finite or non-positive values are ignored.
void configureScreen(double width, double height, double scale);
// The interface orientation the screen's bounds follow (1 to 4; other
// values read as portrait).
void setScreenOrientation(long orientation);

}
