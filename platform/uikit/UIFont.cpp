/*
 * Makes a new font object on each request. Every factory, and fontWithSize, ends in
 * systemFontOfSize(size, weight), which swaps an unusable size or weight for a default before
 * storing it. The factories are registered on the metaclass so runtime callers reach them, and
 * toRender buckets the stored weight into the renderer's faces.
 */
#include "UIFont.h"

#include "platform/render/Types.h"

#include <cmath>

namespace {

double validSize(double size)
{
    // A size of 0 asks for the default size, as on the platform.
    if (!std::isfinite(size) || size <= 0)
        return UIFont::systemFontSize();
    return size;
}

double validWeight(double weight)
{
    // A NaN or infinite weight falls back to regular; finite weights are kept as given, even
    // beyond the named range.
    return std::isfinite(weight) ? weight : UIFontWeightRegular;
}

}

RT_DEFINE_CLASS(UIFont, NSObject)
{
    rt::addMethod(meta, sel_systemFontOfSize, [](rt::Object*, rt::SEL, double size) {
        return UIFont::systemFontOfSize(size);
    });
    rt::addMethod(meta, sel_systemFontOfSize_weight, [](rt::Object*, rt::SEL, double size, double weight) {
        return UIFont::systemFontOfSize(size, weight);
    });
    rt::addMethod(meta, sel_boldSystemFontOfSize, [](rt::Object*, rt::SEL, double size) {
        return UIFont::boldSystemFontOfSize(size);
    });
    rt::addMethod(meta, sel_monospacedDigitSystemFontOfSize_weight, [](rt::Object*, rt::SEL, double size, double weight) {
        return UIFont::monospacedDigitSystemFontOfSize(size, weight);
    });
    rt::addMethod(cls, sel_pointSize, &UIFont::pointSize);
    rt::addMethod(cls, sel_fontWithSize, [](rt::Object* self, rt::SEL, double size) {
        return static_cast<UIFont*>(self)->fontWithSize(size);
    });
    rt::addMethod(cls, NSObject::sel_isEqual, &UIFont::isEqual);
}

UIFont::~UIFont() = default;

rt::Ref<UIFont> UIFont::systemFontOfSize(double size)
{
    return systemFontOfSize(size, UIFontWeightRegular);
}

rt::Ref<UIFont> UIFont::systemFontOfSize(double size, double weight)
{
    auto font = rt::make<UIFont>();
    font->m_pointSize = validSize(size);
    font->m_weight = validWeight(weight);
    return font;
}

rt::Ref<UIFont> UIFont::boldSystemFontOfSize(double size)
{
    return systemFontOfSize(size, UIFontWeightBold);
}

rt::Ref<UIFont> UIFont::monospacedDigitSystemFontOfSize(double size, double weight)
{
    // The result is the same as systemFontOfSize with the same size and weight.
    return systemFontOfSize(size, weight);
}

rt::Ref<UIFont> UIFont::fontWithSize(double size) const
{
    // Keeps this font's weight while the new size goes through validSize, so fontWithSize(0) gives
    // the 17-point default.
    return systemFontOfSize(size, m_weight);
}

bool UIFont::isEqual(rt::Object* other) const
{
    auto* font = rt::cast<UIFont>(other);
    // Compares by value, so two fonts made separately with equal size and weight count as equal;
    // anything that is not a font gives false.
    return font && font->m_pointSize == m_pointSize && font->m_weight == m_weight;
}

render::Font UIFont::toRender() const
{
    render::FontWeight weight = render::FontWeight::Bold;
    // Medium (0.23) is not below 0.2 but is below 0.27, so it maps to Medium; heavy (0.56) and
    // black (0.62) pass every check and stay Bold.
    if (m_weight < 0.2)
        weight = render::FontWeight::Regular;
    else if (m_weight < 0.27)
        weight = render::FontWeight::Medium;
    else if (m_weight < 0.35)
        weight = render::FontWeight::Semibold;
    return { m_pointSize, weight };
}
