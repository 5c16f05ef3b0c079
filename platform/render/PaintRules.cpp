// The rules the painter reads about a node; see PaintRules.h.

#include "platform/render/PaintRules.h"

#include "platform/render/Image.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace render::paint {

namespace {

// Transforms whose a, b, c or d entry exceeds this in magnitude are refused by isDrawable.
constexpr double maxScaleFactor = 1.0e4;
constexpr double minAlpha = 0.01;

}

// NaN and infinity fail the finiteness test, so they are refused along with values beyond the
// limit; the limit itself is allowed.
bool within(double value, double limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

bool isDrawable(const Node& node)
{
    // Alpha above 1 passes here; paintNode clamps it to 1.
    if (node.hidden || !std::isfinite(node.alpha) || node.alpha < minAlpha)
        return false;
    const Rect& b = node.bounds;
    for (double value : { b.x, b.y, b.width, b.height, node.centerX, node.centerY, node.transform.tx, node.transform.ty }) {
        if (!within(value, maxCoordinate))
            return false;
    }
    // Zero width or height is allowed, so a zero-sized node still lets its children draw.
    if (b.width < 0 || b.height < 0)
        return false;
    const Affine& t = node.transform;
    for (double value : { t.a, t.b, t.c, t.d }) {
        if (!within(value, maxScaleFactor))
            return false;
    }
    // A determinant near zero means the transform cannot be inverted; for example a=2, d=0.5,
    // b=c=0 gives 1 and passes.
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
    // Cairo applies the left matrix first, so the order is: middle to origin, node transform, onto
    // the centre, then the parent. With bounds (0,0,100,50) and centre (200,100), the middle
    // (50,25) lands on (200,100).
    cairo_matrix_multiply(&local, &toMiddle, &transform);
    cairo_matrix_multiply(&local, &local, &toCenter);
    cairo_matrix_multiply(&out, &local, &parent);
    // The individually bounded factors can still multiply into infinity here.
    for (double value : { out.xx, out.yx, out.xy, out.yy, out.x0, out.y0 }) {
        if (!std::isfinite(value))
            return false;
    }
    // A copy is inverted so that out keeps the forward matrix.
    cairo_matrix_t inverse = out;
    return cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
}

bool hasArea(const Node& node)
{
    return node.bounds.width > 0 && node.bounds.height > 0;
}

Color sanitized(const Color& color)
{
    // A NaN channel becomes 0, and 1.5 becomes 1.
    auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return { unit(color.r), unit(color.g), unit(color.b), unit(color.a) };
}

int partCount(const Node& node)
{
    if (!hasArea(node))
        return 0;
    int parts = 0;
    // Counting two makes a fading backdrop with nothing else already group itself.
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

bool isSimpleEraser(const Node& node)
{
    // NaN border width fails the test and counts as no border.
    return node.kind == Node::Kind::Plain && node.children.empty() && !(node.borderWidth > 0);
}

bool groupsItself(const Node& node)
{
    // An eraser that is not a simple shape groups whatever its alpha; paintNode pops its layer
    // with DEST_OUT.
    if (node.destOut)
        return !isSimpleEraser(node);
    // One part under alpha needs no group, because that part can take the alpha itself.
    return node.alpha < 1 && (!node.children.empty() || partCount(node) > 1);
}

bool containsLooseEraser(const Node& node)
{
    for (const auto& child : node.children) {
        if (!isDrawable(child))
            continue;
        // A child that groups itself keeps its erasers inside its own layer; any other child lets
        // them reach this node's group, so it is searched.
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
    // All four corners are mapped, so a rotated rect yields its axis-aligned bounding box.
    double xs[4] = { rect.x, rect.x + rect.width, rect.x, rect.x + rect.width };
    double ys[4] = { rect.y, rect.y, rect.y + rect.height, rect.y + rect.height };
    // The inverted infinite box is replaced by the first corner.
    Box box { INFINITY, INFINITY, -INFINITY, -INFINITY };
    for (int i = 0; i < 4; ++i) {
        cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
        box = { std::min(box.x0, xs[i]), std::min(box.y0, ys[i]), std::max(box.x1, xs[i]), std::max(box.y1, ys[i]) };
    }
    return box;
}

Rect imageRect(const Node& node)
{
    const Rect& b = node.bounds;
    if (node.contentMode == 0)
        return b;
    // A missing or invalid scale falls back to 1.
    double scale = std::isfinite(node.imageScale) && node.imageScale > 0 ? node.imageScale : 1;
    // Callers call this only with a non-null image. 200×100 pixels at scale 2 gives 100×50 points.
    double width = node.image->width() / scale, height = node.image->height() / scale;
    if (node.contentMode == 1 || node.contentMode == 2) {
        double sx = b.width / width, sy = b.height / height;
        // Bounds 100×100 with a 200×100 image: sx=0.5 and sy=1, so fit scales by 0.5 to 100×50 and
        // fill scales by 1 to 200×100.
        double k = node.contentMode == 1 ? std::min(sx, sy) : std::max(sx, sy);
        width *= k;
        height *= k;
    }
    // With aspect fill the rect can start before the bounds, here at x−50.
    return { b.x + (b.width - width) / 2, b.y + (b.height - height) / 2, width, height };
}

}
