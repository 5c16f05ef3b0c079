// The parts a node paints of its own, each onto the current layer in the
// node's space: its background, the blurred and tinted backdrop, a label's
// text, an image and a border.

#include "platform/render/Painter.h"

#include "platform/render/Blur.h"
#include "platform/render/Image.h"
#include "platform/render/PaintRules.h"
#include "platform/render/Shape.h"
#include "platform/render/Text.h"
#include "platform/render/TextEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace render {

using namespace paint;

namespace {

// The tint of a template image that has no tint colour of its own: the system blue.
constexpr Color defaultTint { 0, 122.0 / 255, 1, 1 };

// The tint laid over a blurred copy (premultiplied ARGB32), and the whole
// faded to `alpha`.
void tintAndFade(ShrunkImage& image, const Color& tint, double alpha)
{
    const double keep = (1 - tint.a) * alpha;
    const double added[4] = { tint.b * tint.a * alpha * 255, tint.g * tint.a * alpha * 255, tint.r * tint.a * alpha * 255, tint.a * alpha * 255 };
    for (std::uint32_t& pixel : image.pixels) {
        std::uint32_t tinted = 0;
        for (int channel = 0; channel < 4; ++channel) {
            double value = added[channel] + double((pixel >> (8 * channel)) & 0xff) * keep;
            tinted |= std::uint32_t(std::clamp(value + 0.5, 0.0, 255.0)) << (8 * channel);
        }
        pixel = tinted;
    }
}

// A label shows at most a few lines of its bounds' width; the tail of a very
// long text cannot be seen and is not shaped.
std::string visiblePrefix(const Node& node)
{
    double size = node.font.size;
    if (!(std::isfinite(size) && size > 0.01))
        return node.text;
    // No glyph is narrower than about an eighth of the font size, nor longer than 4 bytes.
    double perLine = 64 + 4 * std::ceil(8 * node.bounds.width / size);
    double lines = node.numberOfLines > 0 ? node.numberOfLines : std::ceil(node.bounds.height / size) + 1;
    double limit = perLine * std::min(lines, 1000.0);
    if (double(node.text.size()) <= limit)
        return node.text;
    std::size_t cut = std::size_t(limit);
    while (cut > 0 && (static_cast<unsigned char>(node.text[cut]) & 0xc0) == 0x80)
        cut--;
    return node.text.substr(0, cut);
}

}

void Painter::paintBackground(const Node& node, const cairo_matrix_t& m, double alpha, cairo_operator_t op)
{
    Color color = sanitized(*node.backgroundColor);
    if (color.a * alpha <= 0)
        return;
    cairo_t* context = paintingContext();
    cairo_save(context);
    setMatrix(m);
    cairo_new_path(context);
    appendShape(context, node.bounds, node.cornerRadius, node.continuousCorners);
    cairo_set_source_rgba(context, color.r, color.g, color.b, color.a * alpha);
    cairo_set_operator(context, op);
    cairo_fill(context);
    cairo_restore(context);
}

void Painter::paintBackdrop(const Node& node, const cairo_matrix_t& m, double alpha)
{
    Box visible = intersect(intersect(deviceBox(node.bounds, m), clipBox()), targetBox());
    if (visible.isEmpty())
        return;

    // The blur radius is read as twice the standard deviation, in points.
    double radius = std::isfinite(node.blurRadius) ? std::clamp(node.blurRadius, 0.0, maxBlurRadius) : 0.0;
    double sigma = radius / 2 * m_scale;
    int margin = int(std::ceil(3 * sigma));
    int x0 = std::max(0, int(std::floor(visible.x0)) - margin);
    int y0 = std::max(0, int(std::floor(visible.y0)) - margin);
    int x1 = std::min(m_width, int(std::ceil(visible.x1)) + margin);
    int y1 = std::min(m_height, int(std::ceil(visible.y1)) + margin);
    if (x1 <= x0 || y1 <= y0)
        return;
    int factor = shrinkFactorForBlur(sigma);

    // What lies beneath: the target, with every open group drawn so far over
    // it. A group nothing has been drawn into yet (a fading pill whose first
    // child is this backdrop) adds nothing.
    ShrunkImage shrunk;
    cairo_surface_t* target = m_layers.front().surface.get();
    cairo_surface_flush(target);
    const bool onTargetAlone = std::none_of(m_layers.begin() + 1, m_layers.end(), [](const Layer& layer) { return layer.drawnInto; });
    if (onTargetAlone) {
        int stride = cairo_image_surface_get_stride(target);
        const std::uint8_t* pixels = cairo_image_surface_get_data(target) + std::size_t(y0) * stride + std::size_t(x0) * 4;
        shrunk = shrink(pixels, stride, x1 - x0, y1 - y0, factor);
    } else {
        CairoSurface beneath(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0));
        {
            CairoContext composite(cairo_create(beneath.get()));
            cairo_set_source_surface(composite.get(), target, -x0, -y0);
            cairo_set_operator(composite.get(), CAIRO_OPERATOR_SOURCE);
            cairo_paint(composite.get());
            cairo_set_operator(composite.get(), CAIRO_OPERATOR_OVER);
            for (std::size_t i = 1; i < m_layers.size(); ++i) {
                if (!m_layers[i].drawnInto)
                    continue;
                cairo_set_source_surface(composite.get(), m_layers[i].surface.get(), m_layers[i].x - x0, m_layers[i].y - y0);
                cairo_paint(composite.get());
            }
        }
        cairo_surface_flush(beneath.get());
        if (cairo_surface_status(beneath.get()) == CAIRO_STATUS_SUCCESS)
            shrunk = shrink(cairo_image_surface_get_data(beneath.get()), cairo_image_surface_get_stride(beneath.get()), x1 - x0, y1 - y0, factor);
    }
    if (shrunk.pixels.empty())
        return;
    boxBlur(shrunk, sigma / factor);
    // The tint lies over the blur, and the two fade together: both go into
    // the small copy, and the shape is filled once.
    tintAndFade(shrunk, backdropTint(node.backdropStyle), alpha);

    CairoSurface blurred(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shrunk.pixels.data()),
        CAIRO_FORMAT_ARGB32, shrunk.width, shrunk.height, shrunk.width * 4));
    CairoPattern pattern(cairo_pattern_create_for_surface(blurred.get()));
    const Layer& layer = m_layers.back();
    cairo_matrix_t toShrunk;
    cairo_matrix_init_scale(&toShrunk, 1.0 / factor, 1.0 / factor);
    cairo_matrix_translate(&toShrunk, layer.x - x0, layer.y - y0);
    cairo_pattern_set_matrix(pattern.get(), &toShrunk);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);

    cairo_t* context = paintingContext();
    cairo_save(context);
    // The pattern is placed in layer pixels, then the shape in the node's space.
    cairo_identity_matrix(context);
    cairo_set_source(context, pattern.get());
    setMatrix(m);
    cairo_new_path(context);
    appendShape(context, node.bounds, node.cornerRadius, node.continuousCorners);
    cairo_fill(context);
    cairo_restore(context);
}

void Painter::paintLabel(const Node& node, const cairo_matrix_t& m, double alpha)
{
    Color color = sanitized(node.textColor);
    if (node.text.empty() || color.a * alpha <= 0)
        return;
    const Rect& b = node.bounds;
    auto& engine = TextEngine::shared();
    auto lock = engine.lock();
    LayoutRequest request { node.marquee ? node.text : visiblePrefix(node), node.font, node.marquee ? 0 : b.width,
        node.marquee ? 1 : std::max(node.numberOfLines, 0), node.alignment, node.marquee ? 0 : b.height };
    PangoLayout* layout = engine.createLayout(request);
    if (!layout)
        return;
    Size size = TextEngine::logicalSize(layout);

    cairo_t* context = paintingContext();
    cairo_save(context);
    setMatrix(m);
    // Truncation keeps a label's lines within its bounds; only a scrolling
    // marquee is cut at them. Glyph ink may overhang a little, as it should.
    if (node.marquee) {
        cairo_new_path(context);
        cairo_rectangle(context, b.x, b.y, b.width, b.height);
        cairo_clip(context);
    }
    cairo_set_source_rgba(context, color.r, color.g, color.b, color.a * alpha);
    double y = b.y + (b.height - size.height) / 2;
    auto show = [&](double x) {
        cairo_move_to(context, x, y);
        pango_cairo_show_layout(context, layout);
    };
    if (!node.marquee) {
        show(b.x);
    } else if (size.width > b.width + 0.01) {
        m_drewScrollingText = true;
        double cycle = size.width + marqueeGap;
        double offset = std::isfinite(node.marqueeOffset) ? std::fmod(node.marqueeOffset, cycle) : 0;
        if (offset < 0)
            offset += cycle;
        show(b.x - offset);
        if (cycle - offset < b.width)
            show(b.x - offset + cycle);
    } else {
        // A marquee that fits does not scroll; it sits where its alignment puts it.
        double x = b.x;
        if (node.alignment == TextAlignment::Center)
            x += (b.width - size.width) / 2;
        else if (node.alignment == TextAlignment::Right)
            x += b.width - size.width;
        show(x);
    }
    cairo_restore(context);
    g_object_unref(layout);
}

void Painter::paintImage(const Node& node, const cairo_matrix_t& m, double alpha)
{
    const Image& image = *node.image;
    Rect rect = imageRect(node);
    if (!(rect.width > 0 && rect.height > 0) || !within(rect.width, maxCoordinate) || !within(rect.height, maxCoordinate))
        return;
    cairo_t* context = paintingContext();
    cairo_save(context);
    setMatrix(m);
    cairo_new_path(context);
    cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(context);
    cairo_translate(context, rect.x, rect.y);
    cairo_scale(context, rect.width / image.width(), rect.height / image.height());
    CairoPattern pattern(cairo_pattern_create_for_surface(image.surface()));
    // Padding keeps the edges crisp under the clip instead of fading them.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    if (node.templateImage) {
        Color tint = sanitized(node.tintColor.value_or(defaultTint));
        cairo_set_source_rgba(context, tint.r, tint.g, tint.b, tint.a * alpha);
        cairo_mask(context, pattern.get());
    } else {
        cairo_set_source(context, pattern.get());
        cairo_paint_with_alpha(context, alpha);
    }
    cairo_restore(context);
}

void Painter::paintBorder(const Node& node, const cairo_matrix_t& m, double alpha)
{
    Color color = sanitized(node.borderColor);
    if (color.a * alpha <= 0)
        return;
    double width = std::min(node.borderWidth, std::min(node.bounds.width, node.bounds.height));
    cairo_t* context = paintingContext();
    cairo_save(context);
    setMatrix(m);
    // The border lies inside the outline: stroke twice as wide, keep the inner half.
    cairo_new_path(context);
    appendShape(context, node.bounds, node.cornerRadius, node.continuousCorners);
    cairo_clip_preserve(context);
    cairo_set_line_width(context, 2 * width);
    cairo_set_source_rgba(context, color.r, color.g, color.b, color.a * alpha);
    cairo_stroke(context);
    cairo_restore(context);
}

}
