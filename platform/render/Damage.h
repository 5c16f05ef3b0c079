#pragma once

// Damage: the device pixels in which a frame can differ from the last one,
// found by comparing the render trees both were drawn from, so that only
// those pixels are painted again (Framebuffer::redraw).
//
// A node whose own look (anything but its children) changed damages where
// it was and where it is, children included; a node that gained or lost a
// child damages the same. A backdrop blurs what lies beneath it as far as
// its blur reaches, so a backdrop that reads a damaged pixel is damaged
// whole, with all it reads: its picture is then made from the same pixels,
// on the same grid, as in a frame drawn from the start.

#include "platform/render/Painter.h"

#include <vector>

namespace render {

struct Node;

// The damaged pixels between two frames of window roots (bottom first),
// whole pixels within the target, or empty when the frames are the same.
// Frames of a different number of roots damage every pixel.
Painter::Box damagedPixels(const Painter&, const std::vector<Node>& before, const std::vector<Node>& after);

// Whether two nodes look the same apart from their children.
bool sameOwnLook(const Node&, const Node&);

}
