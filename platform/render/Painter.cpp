#include "platform/render/Painter.h"

#include "platform/render/Blur.h"
#include "platform/render/Image.h"
#include "platform/render/Shape.h"
#include "platform/render/Text.h"
#include "platform/render/TextEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace render {

namespace {

using Box = Painter::Box;

// Geometry beyond this many points is refused: Cairo's fixed-point
// coordinates would wrap around rather than fail.
constexpr double maxCoordinate = 1.0e6;
constexpr double maxScaleFactor = 1.0e4;
constexpr double minAlpha = 0.01;
constexpr double maxBlurRadius = 500;
// The tint of a template image that has no tint colour of its own: the system blue.
constexpr Color defaultTint { 0, 122.0 / 255, 1, 1 };

bool within(double value, double limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool isDrawable(const Node& node)
{
    if (node.hidden || !std::isfinite(node.alpha) || node.alpha < minAlpha)
        return false;
    const Rect& b = node.bounds;
    for (double value : { b.x, b.y, b.width, b.height, node.centerX, node.centerY, node.transform.tx, node.transform.ty }) {
        if (!within(value, maxCoordinate))
            return false;
    }
    if (b.width < 0 || b.height < 0)
        return false;
    const Affine& t = node.transform;
    for (double value : { t.a, t.b, t.c, t.d }) {
        if (!within(value, maxScaleFactor))
            return false;
    }
    return std::fabs(t.a * t.d - t.b * t.c) > 1e-9;
}

// The node's space to device pixels: the middle of its bounds goes to its
// centre in the parent, with the transform applied about that middle.
bool deviceMatrix(const Node& node, const cairo_matrix_t& parent, cairo_matrix_t& out)
{
    const Rect& b = node.bounds;
    const Affine& t = node.transform;
    cairo_matrix_t toMiddle, transform, toCenter, local;
    cairo_matrix_init_translate(&toMiddle, -(b.x + b.width / 2), -(b.y + b.height / 2));
    cairo_matrix_init(&transform, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_init_translate(&toCenter, node.centerX, node.centerY);
    cairo_matrix_multiply(&local, &toMiddle, &transform);
    cairo_matrix_multiply(&local, &local, &toCenter);
    cairo_matrix_multiply(&out, &local, &parent);
    for (double value : { out.xx, out.yx, out.xy, out.yy, out.x0, out.y0 }) {
        if (!std::isfinite(value))
            return false;
    }
    cairo_matrix_t inverse = out;
    return cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
}

bool hasArea(const Node& node)
{
    return node.bounds.width > 0 && node.bounds.height > 0;
}

Color sanitized(const Color& color)
{
    auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return { unit(color.r), unit(color.g), unit(color.b), unit(color.a) };
}

// How many separate things the node paints of its own.
int partCount(const Node& node)
{
    if (!hasArea(node))
        return 0;
    int parts = 0;
    if (node.kind == Node::Kind::Backdrop)
        parts += 2;
    if (node.backgroundColor && sanitized(*node.backgroundColor).a > 0)
        parts++;
    if (node.kind == Node::Kind::Label && !node.text.empty())
        parts++;
    if (node.kind == Node::Kind::Image && node.image)
        parts++;
    if (std::isfinite(node.borderWidth) && node.borderWidth > 0)
        parts++;
    return parts;
}

// An eraser that is only a filled shape erases directly, without a layer.
bool isSimpleEraser(const Node& node)
{
    return node.kind == Node::Kind::Plain && node.children.empty() && !(node.borderWidth > 0);
}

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

bool groupsItself(const Node& node)
{
    if (node.destOut)
        return !isSimpleEraser(node);
    return node.alpha < 1 && (!node.children.empty() || partCount(node) > 1);
}

// True when an erasing node below would reach the node's own group.
bool containsLooseEraser(const Node& node)
{
    for (const auto& child : node.children) {
        if (!isDrawable(child))
            continue;
        if (child.destOut || (!groupsItself(child) && containsLooseEraser(child)))
            return true;
    }
    return false;
}

Box unite(const Box& a, const Box& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return { std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1) };
}

Box intersect(const Box& a, const Box& b)
{
    Box box { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
    return box.isEmpty() ? Box {} : box;
}

Box deviceBox(const Rect& rect, const cairo_matrix_t& m)
{
    double xs[4] = { rect.x, rect.x + rect.width, rect.x, rect.x + rect.width };
    double ys[4] = { rect.y, rect.y, rect.y + rect.height, rect.y + rect.height };
    Box box { INFINITY, INFINITY, -INFINITY, -INFINITY };
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        box = { std::min(box.x0, xs[i]), std::min(box.y0, ys[i]), std::max(box.x1, xs[i]), std::max(box.y1, ys[i]) };
    }
    return box;
}

// Where an image lands within the bounds, in the node's space.
Rect imageRect(const Node& node)
{
    const Rect& b = node.bounds;
    if (node.contentMode == 0)
        return b;
    double scale = std::isfinite(node.imageScale) && node.imageScale > 0 ? node.imageScale : 1;
    double width = node.image->width() / scale, height = node.image->height() / scale;
    if (node.contentMode == 1 || node.contentMode == 2) {
        double sx = b.width / width, sy = b.height / height;
        double k = node.contentMode == 1 ? std::min(sx, sy) : std::max(sx, sy);
        width *= k;
        height *= k;
    }
    return { b.x + (b.width - width) / 2, b.y + (b.height - height) / 2, width, height };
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

Painter::Painter(cairo_surface_t* target, double scale)
    : m_scale(scale)
    , m_width(cairo_image_surface_get_width(target))
    , m_height(cairo_image_surface_get_height(target))
{
    m_layers.push_back({ target, cairo_create(target), 0, 0, true });
}

Painter::~Painter()
{
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        cairo_destroy(it->cr);
        if (it != std::prev(m_layers.rend()))
            cairo_surface_destroy(it->surface);
    }
}

void Painter::clipTo(const Box& box)
{
    m_clip = box;
    cairo_t* context = m_layers.front().cr;
    cairo_identity_matrix(context);
    cairo_new_path(context);
    cairo_rectangle(context, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(context);
}

bool Painter::nodeMatrix(const Node& node, const cairo_matrix_t& parent, cairo_matrix_t& out)
{
    return isDrawable(node) && deviceMatrix(node, parent, out);
}

void Painter::backdropBoxes(const Node& root, std::vector<Box>& boxes) const
{
    cairo_matrix_t screen, m;
    cairo_matrix_init_scale(&screen, m_scale, m_scale);
    if (!nodeMatrix(root, screen, m))
        return;
    addBackdropBox(root, m, boxes);
    collectBackdropBoxes(root, m, boxes);
}

void Painter::paintRoot(const Node& root)
{
    cairo_matrix_t screen;
    cairo_matrix_init_scale(&screen, m_scale, m_scale);
    paintNode(root, screen, containsLooseEraser(root));
}

bool Painter::coversTarget(const Node& root) const
{
    if (containsLooseEraser(root))
        return false;
    const Box target = targetBox();
    auto containsTarget = [&](const Box& box) { return box.x0 <= target.x0 && box.y0 <= target.y0 && box.x1 >= target.x1 && box.y1 >= target.y1; };
    cairo_matrix_t parent;
    cairo_matrix_init_scale(&parent, m_scale, m_scale);
    const Node* node = &root;
    for (;;) {
        cairo_matrix_t m;
        if (!isDrawable(*node) || !deviceMatrix(*node, parent, m) || node->destOut || !(node->alpha >= 1))
            return false;
        // Turned or sheared, its box would not be its shape.
        if (m.xy != 0 || m.yx != 0)
            return false;
        const Box box = deviceBox(node->bounds, m);
        const bool square = !(node->cornerRadius > 0);
        if (node->clipsToBounds && !(square && containsTarget(box)))
            return false;
        if (hasArea(*node) && node->backgroundColor && sanitized(*node->backgroundColor).a >= 1 && square && containsTarget(box))
            return true;
        // Anything of its own drawn beneath the children may show through.
        if (partCount(*node) > 0 && !(node->borderWidth > 0 && partCount(*node) == 1))
            return false;
        auto first = std::find_if(node->children.begin(), node->children.end(), [](const Node& child) { return isDrawable(child); });
        if (first == node->children.end())
            return false;
        parent = m;
        node = &*first;
    }
}

void Painter::paintNode(const Node& node, const cairo_matrix_t& parent, bool isolate)
{
    if (!isDrawable(node))
        return;
    cairo_matrix_t m;
    if (!deviceMatrix(node, parent, m))
        return;
    // Outside the clip a leaf paints nothing; a marquee is still laid out,
    // so that the frame knows whether text scrolls in it.
    if (m_clip && node.children.empty() && !node.marquee && intersect(contentBox(node, parent), *m_clip).isEmpty())
        return;
    double alpha = std::min(node.alpha, 1.0);
    if (node.destOut && isSimpleEraser(node)) {
        if (hasArea(node) && node.backgroundColor)
            paintBackground(node, m, alpha, CAIRO_OPERATOR_DEST_OUT);
        return;
    }
    if (!isolate && !groupsItself(node)) {
        paintContent(node, m, alpha);
        return;
    }
    if (!groupsItself(node)) {
        paintAroundErasers(node, m, parent, alpha);
        return;
    }
    if (!pushLayer(contentBox(node, parent)))
        return;
    paintContent(node, m, 1);
    popLayer(node.destOut ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER, alpha);
}

// A node painted as a group only for the erasers in it: an eraser takes away
// what the group drew before it, never what lies beneath the group. Outside
// the pixels the erasers can reach the group and the node painted straight
// onto the layer below come to the same, so only those pixels take a layer of
// their own. A window with a small cutout in it is not composited whole.
void Painter::paintAroundErasers(const Node& node, const cairo_matrix_t& m, const cairo_matrix_t& parent, double alpha)
{
    Box reach;
    collectEraserBoxes(node, m, reach);
    reach = intersect(reach, intersect(contentBox(node, parent), clipBox()));
    if (reach.isEmpty()) {
        paintContent(node, m, alpha);
        return;
    }
    // A backdrop samples what lies beneath it as far as its blur reaches: one
    // that reaches into the erasers' pixels goes with them into the second
    // pass, whole, so that each pass samples only pixels it paints itself.
    std::vector<Box> backdrops;
    collectBackdropBoxes(node, m, backdrops);
    for (bool grew = true; grew;) {
        grew = false;
        for (Box& backdrop : backdrops) {
            if (backdrop.isEmpty() || intersect(backdrop, reach).isEmpty())
                continue;
            reach = unite(reach, backdrop);
            backdrop = {};
            grew = true;
        }
    }
    reach = intersect(reach, intersect(contentBox(node, parent), clipBox()));
    // Whole pixels: each pixel is painted by one of the two passes alone.
    // The layer's place is copied: painting pushes layers, and the stack
    // may move in memory.
    const int layerX = m_layers.back().x, layerY = m_layers.back().y;
    const double x0 = std::floor(reach.x0) - layerX, y0 = std::floor(reach.y0) - layerY;
    const double x1 = std::ceil(reach.x1) - layerX, y1 = std::ceil(reach.y1) - layerY;
    cairo_surface_t* surface = m_layers.back().surface;
    const double width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);

    cairo_t* context = cr();
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_new_path(context);
    cairo_rectangle(context, 0, 0, width, height);
    cairo_rectangle(context, x0, y0, x1 - x0, y1 - y0);
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(context);
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_WINDING);
    paintContent(node, m, alpha);
    cairo_restore(context);

    if (!pushLayer({ x0 + layerX, y0 + layerY, x1 + layerX, y1 + layerY }))
        return;
    paintContent(node, m, 1);
    popLayer(CAIRO_OPERATOR_OVER, alpha);
}

// The device pixels that each backdrop in the node reads: its box and as far
// around as its blur reaches.
void Painter::collectBackdropBoxes(const Node& node, const cairo_matrix_t& m, std::vector<Box>& boxes) const
{
    for (const auto& child : node.children) {
        cairo_matrix_t childMatrix;
        if (!isDrawable(child) || !deviceMatrix(child, m, childMatrix))
            continue;
        addBackdropBox(child, childMatrix, boxes);
        collectBackdropBoxes(child, childMatrix, boxes);
    }
}

void Painter::addBackdropBox(const Node& node, const cairo_matrix_t& m, std::vector<Box>& boxes) const
{
    if (node.kind != Node::Kind::Backdrop || !hasArea(node))
        return;
    double radius = std::isfinite(node.blurRadius) ? std::clamp(node.blurRadius, 0.0, maxBlurRadius) : 0.0;
    double margin = std::ceil(3 * radius / 2 * m_scale) + 1;
    Box box = deviceBox(node.bounds, m);
    boxes.push_back({ box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin });
}

// The device pixels that the erasers painting into the node's own group may reach.
void Painter::collectEraserBoxes(const Node& node, const cairo_matrix_t& m, Box& reach) const
{
    for (const auto& child : node.children) {
        if (!isDrawable(child))
            continue;
        if (child.destOut) {
            reach = unite(reach, contentBox(child, m));
            continue;
        }
        cairo_matrix_t childMatrix;
        if (!groupsItself(child) && deviceMatrix(child, m, childMatrix))
            collectEraserBoxes(child, childMatrix, reach);
    }
}

void Painter::paintContent(const Node& node, const cairo_matrix_t& m, double alpha)
{
    bool area = hasArea(node);
    if (area && node.kind == Node::Kind::Backdrop)
        paintBackdrop(node, m, alpha);
    if (area && node.backgroundColor)
        paintBackground(node, m, alpha, CAIRO_OPERATOR_OVER);
    if (node.clipsToBounds && !area)
        return;

    // Children may push layers of their own; this layer's context stays the same.
    cairo_t* context = cr();
    cairo_save(context);
    if (node.clipsToBounds) {
        setMatrix(m);
        cairo_new_path(context);
        appendShape(context, node.bounds, node.cornerRadius, node.continuousCorners);
        cairo_clip(context);
    }
    if (area && node.kind == Node::Kind::Label)
        paintLabel(node, m, alpha);
    if (area && node.kind == Node::Kind::Image && node.image)
        paintImage(node, m, alpha);
    for (const auto& child : node.children)
        paintNode(child, m, false);
    cairo_restore(context);

    if (area && std::isfinite(node.borderWidth) && node.borderWidth > 0)
        paintBorder(node, m, alpha);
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
    cairo_surface_t* target = m_layers.front().surface;
    cairo_surface_flush(target);
    const bool onTargetAlone = std::none_of(m_layers.begin() + 1, m_layers.end(), [](const Layer& layer) { return layer.drawnInto; });
    if (onTargetAlone) {
        int stride = cairo_image_surface_get_stride(target);
        const std::uint8_t* pixels = cairo_image_surface_get_data(target) + std::size_t(y0) * stride + std::size_t(x0) * 4;
        shrunk = shrink(pixels, stride, x1 - x0, y1 - y0, factor);
    } else {
        cairo_surface_t* beneath = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
        cairo_t* composite = cairo_create(beneath);
        cairo_set_source_surface(composite, target, -x0, -y0);
        cairo_set_operator(composite, CAIRO_OPERATOR_SOURCE);
        cairo_paint(composite);
        cairo_set_operator(composite, CAIRO_OPERATOR_OVER);
        for (std::size_t i = 1; i < m_layers.size(); ++i) {
            if (!m_layers[i].drawnInto)
                continue;
            cairo_set_source_surface(composite, m_layers[i].surface, m_layers[i].x - x0, m_layers[i].y - y0);
            cairo_paint(composite);
        }
        cairo_destroy(composite);
        cairo_surface_flush(beneath);
        if (cairo_surface_status(beneath) == CAIRO_STATUS_SUCCESS)
            shrunk = shrink(cairo_image_surface_get_data(beneath), cairo_image_surface_get_stride(beneath), x1 - x0, y1 - y0, factor);
        cairo_surface_destroy(beneath);
    }
    if (shrunk.pixels.empty())
        return;
    boxBlur(shrunk, sigma / factor);
    // The tint lies over the blur, and the two fade together: both go into
    // the small copy, and the shape is filled once.
    tintAndFade(shrunk, backdropTint(node.backdropStyle), alpha);

    cairo_surface_t* blurred = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shrunk.pixels.data()),
        CAIRO_FORMAT_ARGB32, shrunk.width, shrunk.height, shrunk.width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(blurred);
    const Layer& layer = m_layers.back();
    cairo_matrix_t toShrunk;
    cairo_matrix_init_scale(&toShrunk, 1.0 / factor, 1.0 / factor);
    cairo_matrix_translate(&toShrunk, layer.x - x0, layer.y - y0);
    cairo_pattern_set_matrix(pattern, &toShrunk);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);

    cairo_t* context = paintingContext();
    cairo_save(context);
    // The pattern is placed in layer pixels, then the shape in the node's space.
    cairo_identity_matrix(context);
    cairo_set_source(context, pattern);
    setMatrix(m);
    cairo_new_path(context);
    appendShape(context, node.bounds, node.cornerRadius, node.continuousCorners);
    cairo_fill(context);
    cairo_restore(context);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(blurred);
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
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
    // Padding keeps the edges crisp under the clip instead of fading them.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (node.templateImage) {
        Color tint = sanitized(node.tintColor.value_or(defaultTint));
        cairo_set_source_rgba(context, tint.r, tint.g, tint.b, tint.a * alpha);
        cairo_mask(context, pattern);
    } else {
        cairo_set_source(context, pattern);
        cairo_paint_with_alpha(context, alpha);
    }
    cairo_pattern_destroy(pattern);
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

Painter::Box Painter::contentBox(const Node& node, const cairo_matrix_t& parent) const
{
    if (!isDrawable(node))
        return {};
    cairo_matrix_t m;
    if (!deviceMatrix(node, parent, m))
        return {};
    Box own;
    if (partCount(node) > 0)
        own = deviceBox(node.bounds, m);
    if (hasArea(node) && node.kind == Node::Kind::Label && !node.text.empty()) {
        // Room for overhanging ink and for a line taller than the bounds.
        double room = std::isfinite(node.font.size) ? std::clamp(node.font.size, 0.0, 1.0e4) : 0.0;
        const Rect& b = node.bounds;
        own = unite(own, deviceBox({ b.x - room, b.y - room, b.width + 2 * room, b.height + 2 * room }, m));
    }
    if (hasArea(node) && node.kind == Node::Kind::Image && node.image && !node.clipsToBounds)
        own = unite(own, deviceBox(imageRect(node), m));
    Box children;
    if (!node.clipsToBounds || hasArea(node)) {
        for (const auto& child : node.children)
            children = unite(children, contentBox(child, m));
        if (node.clipsToBounds)
            children = intersect(children, deviceBox(node.bounds, m));
    }
    Box box = unite(own, children);
    if (box.isEmpty())
        return {};
    // Antialiased edges reach into the next pixel.
    return { box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1 };
}

Painter::Box Painter::clipBox() const
{
    const Layer& layer = m_layers.back();
    double x0, y0, x1, y1;
    cairo_save(layer.cr);
    cairo_identity_matrix(layer.cr);
    cairo_clip_extents(layer.cr, &x0, &y0, &x1, &y1);
    cairo_restore(layer.cr);
    return { x0 + layer.x, y0 + layer.y, x1 + layer.x, y1 + layer.y };
}

Painter::Box Painter::targetBox() const
{
    return { 0, 0, double(m_width), double(m_height) };
}

bool Painter::pushLayer(const Box& content)
{
    Box box = intersect(content, clipBox());
    if (box.isEmpty())
        return false;
    int x0 = int(std::floor(box.x0)), y0 = int(std::floor(box.y0));
    int x1 = int(std::ceil(box.x1)), y1 = int(std::ceil(box.y1));
    if (x1 <= x0 || y1 <= y0)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    m_layers.push_back({ surface, cairo_create(surface), x0, y0 });
    return true;
}

void Painter::popLayer(cairo_operator_t op, double alpha)
{
    Layer layer = m_layers.back();
    m_layers.pop_back();
    Layer& below = m_layers.back();
    below.drawnInto = true;
    cairo_save(below.cr);
    cairo_identity_matrix(below.cr);
    cairo_set_source_surface(below.cr, layer.surface, layer.x - below.x, layer.y - below.y);
    cairo_set_operator(below.cr, op);
    if (alpha >= 1)
        cairo_paint(below.cr);
    else
        cairo_paint_with_alpha(below.cr, alpha);
    cairo_restore(below.cr);
    cairo_destroy(layer.cr);
    cairo_surface_destroy(layer.surface);
}

void Painter::setMatrix(const cairo_matrix_t& m)
{
    const Layer& layer = m_layers.back();
    cairo_matrix_t shift, matrix;
    cairo_matrix_init_translate(&shift, -layer.x, -layer.y);
    cairo_matrix_multiply(&matrix, &m, &shift);
    cairo_set_matrix(layer.cr, &matrix);
}

}
