/*
 * Measures text through the shared TextEngine, holding its lock while the layout is built and
 * read, and derives a marquee's repeat distance from the text's single-line width.
 */
#include "platform/render/Text.h"

#include "platform/render/TextEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace render {

Size measureText(const std::string& text, const Font& font, double maxWidth)
{
    // A missing, infinite or non-positive width asks for one line; any usable width lifts the line
    // limit instead.
    bool wraps = std::isfinite(maxWidth) && maxWidth > 0;
    return measureText(text, font, maxWidth, wraps ? 0 : 1);
}

Size measureText(const std::string& text, const Font& font, double maxWidth, int numberOfLines)
{
    if (text.empty())
        return {};
    auto& engine = TextEngine::shared();
    auto lock = engine.lock();
    PangoLayout* layout = engine.createLayout({ text, font, maxWidth, std::max(numberOfLines, 0), TextAlignment::Left });
    Size size = TextEngine::logicalSize(layout);
    if (layout)
        g_object_unref(layout);
    return size;
}

double marqueeCycleLength(const std::string& text, const Font& font)
{
    return measureText(text, font).width + marqueeGap;
}

}
