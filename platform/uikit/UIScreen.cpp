#include "UIScreen.h"

#include "platform/uikit/LayoutEngine.h"

#include <cmath>

RT_DEFINE_CLASS(UIScreen, NSObject)
{
    rt::addMethod(meta, sel_mainScreen, [](rt::Object*, rt::SEL) { return UIScreen::mainScreen(); });
    rt::addMethod(cls, sel_bounds, &UIScreen::bounds);
    rt::addMethod(cls, sel_scale, &UIScreen::scale);
    rt::addMethod(cls, sel_nativeScale, &UIScreen::nativeScale);
}

UIScreen::~UIScreen() = default;

UIScreen* UIScreen::mainScreen()
{
    static UIScreen* const s_screen = rt::make<UIScreen>().leak();
    return s_screen;
}

void setMainScreenGeometry(double width, double height, double scale)
{
    UIScreen* screen = UIScreen::mainScreen();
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

}
