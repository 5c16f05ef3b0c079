/*
 * Builds immutable colours, each tagged with the space it was made in. Both constructors pass
 * every component through component, which clamps it. A white colour stores its level in all three
 * RGB fields, so getRed and toRender work for either space, while getWhite, isEqual, description
 * and colorWithAlphaComponent branch on the space. The shared named colours are each made once on
 * first call and never released.
 */
#include "UIColor.h"

#include "platform/render/Types.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double component(double value)
{
    // std::clamp would pass NaN through, so non-finite values become 0 first: 1.7 gives 1, -0.2
    // gives 0, NaN gives 0.
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

UIColor* keep(rt::Ref<UIColor> color)
{
    // Shared colours live for the life of the process.
    return color.leak();
}

}

RT_DEFINE_CLASS(UIColor, NSObject)
{
    rt::addMethod(meta, sel_colorWithRed_green_blue_alpha, [](rt::Object*, rt::SEL, double r, double g, double b, double a) {
        return UIColor::colorWithRed(r, g, b, a);
    });
    rt::addMethod(meta, sel_colorWithWhite_alpha, [](rt::Object*, rt::SEL, double w, double a) {
        return UIColor::colorWithWhite(w, a);
    });
    rt::addMethod(cls, sel_colorWithAlphaComponent, &UIColor::colorWithAlphaComponent);
    rt::addMethod(meta, sel_whiteColor, [](rt::Object*, rt::SEL) { return UIColor::whiteColor(); });
    rt::addMethod(meta, sel_blackColor, [](rt::Object*, rt::SEL) { return UIColor::blackColor(); });
    rt::addMethod(meta, sel_clearColor, [](rt::Object*, rt::SEL) { return UIColor::clearColor(); });
    rt::addMethod(cls, sel_getRed_green_blue_alpha, &UIColor::getRed);
    rt::addMethod(cls, sel_getWhite_alpha, &UIColor::getWhite);
    rt::addMethod(cls, NSObject::sel_isEqual, &UIColor::isEqual);
    rt::addMethod(cls, NSObject::sel_description, &UIColor::description);
}

UIColor::~UIColor() = default;

rt::Ref<UIColor> UIColor::colorWithRed(double red, double green, double blue, double alpha)
{
    auto color = rt::make<UIColor>();
    color->m_space = Space::RGB;
    color->m_red = component(red);
    color->m_green = component(green);
    color->m_blue = component(blue);
    color->m_alpha = component(alpha);
    return color;
}

rt::Ref<UIColor> UIColor::colorWithWhite(double white, double alpha)
{
    auto color = rt::make<UIColor>();
    color->m_space = Space::White;
    color->m_red = color->m_green = color->m_blue = component(white);
    color->m_alpha = component(alpha);
    return color;
}

// Each expansion defines an accessor with a function-local static, built on the first call; C++
// makes that first initialisation happen once even across threads.
#define SHARED_WHITE(name, white, alpha)                              \
    UIColor* UIColor::name()                                          \
    {                                                                 \
        static UIColor* const s_color = keep(colorWithWhite(white, alpha)); \
        return s_color;                                               \
    }
#define SHARED_RGB(name, r, g, b)                                     \
    UIColor* UIColor::name()                                          \
    {                                                                 \
        static UIColor* const s_color = keep(colorWithRed(r, g, b, 1)); \
        return s_color;                                               \
    }

SHARED_WHITE(whiteColor, 1, 1)
SHARED_WHITE(blackColor, 0, 1)
SHARED_WHITE(clearColor, 0, 0)
SHARED_WHITE(grayColor, 0.5, 1)
SHARED_WHITE(lightGrayColor, 2.0 / 3.0, 1)
SHARED_WHITE(darkGrayColor, 1.0 / 3.0, 1)
SHARED_RGB(redColor, 1, 0, 0)
SHARED_RGB(greenColor, 0, 1, 0)
SHARED_RGB(blueColor, 0, 0, 1)
SHARED_RGB(yellowColor, 1, 1, 0)
SHARED_RGB(orangeColor, 1, 0.5, 0)
SHARED_RGB(cyanColor, 0, 1, 1)
SHARED_RGB(magentaColor, 1, 0, 1)
SHARED_RGB(purpleColor, 0.5, 0, 0.5)
SHARED_RGB(brownColor, 0.6, 0.4, 0.2)
SHARED_RGB(systemBlueColor, 0, 122.0 / 255, 1)
SHARED_RGB(systemRedColor, 1, 59.0 / 255, 48.0 / 255)
SHARED_RGB(systemGreenColor, 52.0 / 255, 199.0 / 255, 89.0 / 255)
SHARED_RGB(systemOrangeColor, 1, 149.0 / 255, 0)
SHARED_RGB(systemYellowColor, 1, 204.0 / 255, 0)
SHARED_RGB(systemGrayColor, 142.0 / 255, 142.0 / 255, 147.0 / 255)

UIColor* UIColor::labelColor()
{
    // The same shared instance, so labelColor and blackColor are one object.
    return blackColor();
}

rt::Ref<UIColor> UIColor::colorWithAlphaComponent(double alpha) const
{
    // Keeps the space: whiteColor with alpha 0.5 equals colorWithWhite 1 alpha 0.5, not the RGB
    // colour with the same components.
    if (m_space == Space::White)
        return colorWithWhite(m_red, alpha);
    return colorWithRed(m_red, m_green, m_blue, alpha);
}

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const
{
    if (red)
        *red = m_red;
    if (green)
        *green = m_green;
    if (blue)
        *blue = m_blue;
    if (alpha)
        *alpha = m_alpha;
    // Never fails: a grey of 0.5 reads back as 0.5, 0.5, 0.5.
    return true;
}

bool UIColor::getWhite(double* white, double* alpha) const
{
    if (m_space != Space::White)
        return false;
    if (white)
        *white = m_red;
    if (alpha)
        *alpha = m_alpha;
    return true;
}

bool UIColor::isEqual(rt::Object* other) const
{
    auto* color = rt::cast<UIColor>(other);
    if (!color)
        return false;
    // Exact double comparison on clamped components, so colorWithRed 2 equals colorWithRed 1 with
    // the other components the same.
    return color->m_space == m_space && color->m_red == m_red && color->m_green == m_green
        && color->m_blue == m_blue && color->m_alpha == m_alpha;
}

std::string UIColor::description() const
{
    char text[128];
    // The white form prints only the level and alpha; the RGB form prints all four components.
    if (m_space == Space::White)
        std::snprintf(text, sizeof text, "UIExtendedGrayColorSpace %g %g", m_red, m_alpha);
    else
        std::snprintf(text, sizeof text, "UIExtendedSRGBColorSpace %g %g %g %g", m_red, m_green, m_blue, m_alpha);
    return text;
}

render::Color UIColor::toRender() const
{
    // The render colour drops the space; two unequal colours of different spaces can render alike.
    return { m_red, m_green, m_blue, m_alpha };
}

bool colorsEqual(const UIColor* a, const UIColor* b)
{
    if (!a || !b)
        return a == b;
    // isEqual takes a non-const object pointer; it only reads the other colour's fields.
    return a->isEqual(const_cast<UIColor*>(b));
}
