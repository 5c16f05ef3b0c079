#pragma once

// What the painter decides about a node before it draws anything: whether it
// can be drawn at all, where it lands in device pixels, how many parts of its
// own it paints, and whether it must be composited as a group. The walk, the
// layers and the part painters all read these same rules.

#include "platform/render/Node.h"
#include "platform/render/Painter.h"

#include <cairo.h>

namespace render::paint {

using Box = Painter::Box;

// Geometry beyond this many points is refused: Cairo's fixed-point
// coordinates would wrap around rather than fail.
constexpr double maxCoordinate = 1.0e6;
constexpr double maxBlurRadius = 500;

bool within(double value, double limit);
bool isDrawable(const Node&);
// The node's space to device pixels; false when it cannot be inverted.
bool deviceMatrix(const Node&, const cairo_matrix_t& parent, cairo_matrix_t& out);
bool hasArea(const Node&);
Color sanitized(const Color&);
// How many separate things the node paints of its own.
int partCount(const Node&);
// An eraser that is only a filled shape erases directly, without a layer.
bool isSimpleEraser(const Node&);
bool groupsItself(const Node&);
// True when an erasing node below would reach the node's own group.
bool containsLooseEraser(const Node&);

Box unite(const Box&, const Box&);
Box intersect(const Box&, const Box&);
Box deviceBox(const Rect&, const cairo_matrix_t&);
// Where an image lands within the bounds, in the node's space.
Rect imageRect(const Node&);

}
