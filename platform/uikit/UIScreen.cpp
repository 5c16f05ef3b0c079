/*
 * Keeps one process-wide screen whose portrait size, scale and orientation the platform functions
 * set. bounds swaps width and height for landscape, while nativeBounds and portraitSize keep the
 * panel's portrait shape. Each setter asks for a redisplay even when nothing changed.
 */
#include "UIScreen.h"

#include "platform/uikit/LayoutEngine.h"

#include <cmath>

RT_DEFINE_CLASS(UIScreen, NSObject)
{
    rt::addMethod(meta, sel_mainScreen, [](rt::Object*, rt::SEL) { return UIScreen::mainScreen(); });
    rt::addMethod(cls, sel_bounds, &UIScreen::bounds);
    rt::addMethod(cls, sel_scale, &UIScreen::scale);
    rt::addMethod(cls, sel_nativeScale, &UIScreen::nativeScale);
    rt::addMethod(cls, sel_nativeBounds, &UIScreen::nativeBounds);
}

UIScreen::~UIScreen() = default;

UIScreen* UIScreen::mainScreen()
{
    // Created on first call and leaked, so the pointer stays valid for the life of the process.
    static UIScreen* const s_screen = rt::make<UIScreen>().leak();
    return s_screen;
}

CGRect UIScreen::bounds() const
{
    if (!isLandscape())
        return m_bounds;
    // Landscape, the default 390x844 panel reads as 844x390.
    return CGRectMake(0, 0, m_bounds.size.height, m_bounds.size.width);
}

CGRect UIScreen::nativeBounds() const
{
    // The default panel, 390x844 points at scale 3, gives 1170x2532 pixels.
    return CGRectMake(0, 0, m_bounds.size.width * m_scale, m_bounds.size.height * m_scale);
}

void setMainScreenOrientation(long orientation)
{
    UIScreen* screen = UIScreen::mainScreen();
    // Values outside 1 to 4 fall back to portrait (1).
    screen->m_orientation = orientation >= 1 && orientation <= 4 ? orientation : 1;
    platform::setNeedsDisplay();
}

void setMainScreenGeometry(double width, double height, double scale)
{
    UIScreen* screen = UIScreen::mainScreen();
    // Size and scale are checked apart: a bad size with a good scale still changes the scale.
    if (std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0)
        screen->m_bounds = CGRectMake(0, 0, width, height);
    if (std::isfinite(scale) && scale > 0)
        screen->m_scale = scale;
    platform::setNeedsDisplay();
}

namespace platform {

void configureScreen(double width, double height, double scale)
{
    setMainScreenGeometry(width, height, scale);
}

void setScreenOrientation(long orientation)
{
    setMainScreenOrientation(orientation);
}

}
