// The layers a group is composited through: how far a node's drawing can
// reach, the clip and the target in device pixels, pushing and popping a
// layer, and the window with an eraser in it that takes a layer only where
// the eraser reaches.

#include "platform/render/Painter.h"

#include "platform/render/PaintRules.h"

#include <algorithm>
#include <cmath>

namespace render {

using namespace paint;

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
    cairo_surface_t* surface = m_layers.back().surface.get();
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
    cairo_t* context = layer.cr.get();
    double x0, y0, x1, y1;
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_clip_extents(context, &x0, &y0, &x1, &y1);
    cairo_restore(context);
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
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    CairoContext context(cairo_create(surface.get()));
    m_layers.push_back({ std::move(surface), std::move(context), x0, y0 });
    return true;
}

void Painter::popLayer(cairo_operator_t op, double alpha)
{
    Layer layer = std::move(m_layers.back());
    m_layers.pop_back();
    Layer& below = m_layers.back();
    below.drawnInto = true;
    cairo_t* context = below.cr.get();
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_set_source_surface(context, layer.surface.get(), layer.x - below.x, layer.y - below.y);
    cairo_set_operator(context, op);
    if (alpha >= 1)
        cairo_paint(context);
    else
        cairo_paint_with_alpha(context, alpha);
    cairo_restore(context);
}

}
