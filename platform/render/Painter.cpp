// The walk down a render tree: each node is drawn straight onto the layer
// below it, or, when it must be composited as a group, into a layer of its
// own (Painter+Layers.cpp); its own parts are drawn by Painter+Parts.cpp.

#include "platform/render/Painter.h"

#include "platform/render/PaintRules.h"
#include "platform/render/Shape.h"

#include <algorithm>
#include <cmath>

namespace render {

using namespace paint;

Painter::Painter(cairo_surface_t* target, double scale)
    : m_scale(scale)
    , m_width(cairo_image_surface_get_width(target))
    , m_height(cairo_image_surface_get_height(target))
{
    // The target stays its owner's; the bottom layer holds a reference of its own.
    CairoSurface surface(cairo_surface_reference(target));
    CairoContext context(cairo_create(target));
    m_layers.push_back({ std::move(surface), std::move(context), 0, 0, true });
}

Painter::~Painter() = default;

void Painter::clipTo(const Box& box)
{
    m_clip = box;
    cairo_t* context = m_layers.front().cr.get();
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

void Painter::setMatrix(const cairo_matrix_t& m)
{
    const Layer& layer = m_layers.back();
    cairo_matrix_t shift, matrix;
    cairo_matrix_init_translate(&shift, -layer.x, -layer.y);
    cairo_matrix_multiply(&matrix, &m, &shift);
    cairo_set_matrix(layer.cr.get(), &matrix);
}

}
