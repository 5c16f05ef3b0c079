#pragma once

// The outline of a node: its bounds with circular or continuous ("squircle")
// corners. Background, border, backdrop and clipping all use it.

#include "platform/render/Types.h"

typedef struct _cairo cairo_t;

namespace render {

// Adds the outline to the current path of cr, in the node's own space.
void appendShape(cairo_t*, const Rect& bounds, double cornerRadius, bool continuousCorners);

}
