/*
 * Creates and holds backdrop settings, reachable through runtime selectors on both the class and
 * its instances. Each settingsForStyle call makes a new object with the default blur radius of 20.
 */
#include "_UIBackdropViewSettings.h"

#include "platform/uikit/LayoutEngine.h"

#include <cmath>

RT_DEFINE_CLASS(_UIBackdropViewSettings, NSObject)
{
    // Registered on the metaclass, so these selectors are sent to the class itself.
    rt::addMethod(meta, sel_settingsForStyle_graphicsQuality, [](rt::Object*, rt::SEL, long style, long quality) {
        return _UIBackdropViewSettings::settingsForStyle(style, quality);
    });
    rt::addMethod(meta, sel_settingsForStyle, [](rt::Object*, rt::SEL, long style) {
        return _UIBackdropViewSettings::settingsForStyle(style);
    });
    rt::addMethod(cls, sel_style, &_UIBackdropViewSettings::style);
    rt::addMethod(cls, sel_graphicsQuality, &_UIBackdropViewSettings::graphicsQuality);
    rt::addMethod(cls, sel_blurRadius, &_UIBackdropViewSettings::blurRadius);
    rt::addMethod(cls, sel_setBlurRadius, &_UIBackdropViewSettings::setBlurRadius);
}

_UIBackdropViewSettings::~_UIBackdropViewSettings() = default;

rt::Ref<_UIBackdropViewSettings> _UIBackdropViewSettings::settingsForStyle(long style, long graphicsQuality)
{
    auto settings = rt::make<_UIBackdropViewSettings>();
    settings->m_style = style;
    settings->m_graphicsQuality = graphicsQuality;
    return settings;
}

rt::Ref<_UIBackdropViewSettings> _UIBackdropViewSettings::settingsForStyle(long style)
{
    // The one-argument form uses quality 100.
    return settingsForStyle(style, 100);
}

void _UIBackdropViewSettings::setBlurRadius(double radius)
{
    // Negative, zero and non-finite radii become 0, and any change asks for a redraw.
    m_blurRadius = std::isfinite(radius) && radius > 0 ? radius : 0;
    platform::setNeedsDisplay();
}

rt::Ref<_UIBackdropViewSettings> _UIBackdropViewSettings::copy() const
{
    // The copy is a separate object with the same style, quality and radius.
    auto settings = settingsForStyle(m_style, m_graphicsQuality);
    settings->m_blurRadius = m_blurRadius;
    return settings;
}
