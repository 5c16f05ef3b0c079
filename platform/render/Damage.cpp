/*
 * Finds the pixels that can differ between two frames by walking both node trees side by side.
 * Where a node's own look or child count differs, its old and new content boxes are added to the
 * damage. The damage is then rounded out to whole pixels and grown over every overlapping backdrop
 * of either frame, then clipped to the target.
 */
#include "platform/render/Damage.h"

#include "platform/render/Node.h"
#include "platform/render/PaintRules.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

using Box = Painter::Box;
using paint::unite;

// Rounds outward, so every pixel a box touches at all is included.
Box wholePixels(const Box& box)
{
    return { std::floor(box.x0), std::floor(box.y0), std::ceil(box.x1), std::ceil(box.y1) };
}

// Empty boxes never overlap, and boxes that only touch edges do not count.
bool overlap(const Box& a, const Box& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Both nodes hang at the same place: their parents looked the same.
void compare(const Painter& painter, const Node& before, const Node& after, const cairo_matrix_t& parent, Box& damage)
{
    // Both boxes use the parent matrix, which the caller has already found equal for both frames.
    if (!sameOwnLook(before, after) || before.children.size() != after.children.size()) {
        damage = unite(damage, unite(painter.contentBox(before, parent), painter.contentBox(after, parent)));
        return;
    }
    cairo_matrix_t m;
    // When no matrix can be made for the node, its children are not compared.
    if (!Painter::nodeMatrix(after, parent, m))
        return;
    for (std::size_t i = 0; i < after.children.size(); ++i)
        compare(painter, before.children[i], after.children[i], m, damage);
}

}

// Compares the listed fields one by one; children are left to the caller.
bool sameOwnLook(const Node& a, const Node& b)
{
    return a.bounds == b.bounds && a.centerX == b.centerX && a.centerY == b.centerY && a.transform == b.transform && a.alpha == b.alpha
        && a.hidden == b.hidden && a.clipsToBounds == b.clipsToBounds && a.cornerRadius == b.cornerRadius
        && a.continuousCorners == b.continuousCorners && a.backgroundColor == b.backgroundColor && a.borderWidth == b.borderWidth
        && a.borderColor == b.borderColor && a.destOut == b.destOut && a.kind == b.kind && a.text == b.text && a.font == b.font
        && a.textColor == b.textColor && a.alignment == b.alignment && a.numberOfLines == b.numberOfLines && a.marquee == b.marquee
        && a.marqueeOffset == b.marqueeOffset && a.image == b.image && a.imageScale == b.imageScale && a.templateImage == b.templateImage
        && a.tintColor == b.tintColor && a.contentMode == b.contentMode && a.backdropStyle == b.backdropStyle
        && a.blurRadius == b.blurRadius;
}

Box damagedPixels(const Painter& painter, const std::vector<Node>& before, const std::vector<Node>& after)
{
    const Box whole = painter.targetBox();
    if (before.size() != after.size())
        return whole;
    cairo_matrix_t screen;
    cairo_matrix_init_scale(&screen, painter.scale(), painter.scale());
    Box damage;
    for (std::size_t i = 0; i < after.size(); ++i)
        compare(painter, before[i], after[i], screen, damage);
    if (damage.isEmpty())
        return {};
    damage = wholePixels(damage);

    // Backdrops of either frame: one that moved away still decided, where it
    // was, how the pixels around it were painted.
    std::vector<Box> backdrops;
    for (const auto* frame : { &before, &after }) {
        for (const Node& root : *frame)
            painter.backdropBoxes(root, backdrops);
    }
    // Repeats until a whole sweep adds nothing, since a grown damage can reach a backdrop skipped
    // earlier. Each merged backdrop is emptied so that it is never merged twice.
    for (bool grew = true; grew;) {
        grew = false;
        for (Box& backdrop : backdrops) {
            if (!overlap(backdrop, damage))
                continue;
            damage = wholePixels(unite(damage, backdrop));
            backdrop = {};
            grew = true;
        }
    }
    // The intersection with the target.
    Box pixels { std::max(whole.x0, damage.x0), std::max(whole.y0, damage.y0), std::min(whole.x1, damage.x1), std::min(whole.y1, damage.y1) };
    return pixels.isEmpty() ? Box {} : pixels;
}

}
