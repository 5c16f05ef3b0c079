/*
 * Builds the plain, window and label nodes the render tests use, with each frame given by its
 * top-left corner and size. The corner is turned into a centre, and the bounds keep a zero origin.
 */
#include "NodeBuilders.h"

#include <cmath>
#include <numbers>

namespace rendertest {

using namespace render;

Node box(double x, double y, double width, double height, std::optional<Color> background)
{
    Node node;
    node.bounds = { 0, 0, width, height };
    // The centre is the corner plus half the size, so box(10, 10, 20, 20) has its centre at (20,
    // 20).
    node.centerX = x + width / 2;
    node.centerY = y + height / 2;
    node.backgroundColor = background;
    return node;
}

Node window(const Framebuffer& framebuffer)
{
    // The window has no background, so drawing it alone leaves the framebuffer as it was.
    return box(0, 0, framebuffer.screen().width, framebuffer.screen().height);
}

Node label(const std::string& text, double x, double y, double width, double height, Font font, Color color, TextAlignment alignment)
{
    Node node = box(x, y, width, height);
    node.kind = Node::Kind::Label;
    node.text = text;
    node.font = font;
    node.textColor = color;
    node.alignment = alignment;
    return node;
}

Affine scaleRotate(double sx, double sy, double degrees)
{
    // The angle is converted from degrees to radians for std::cos and std::sin.
    double angle = degrees * std::numbers::pi / 180;
    double cs = std::cos(angle), sn = std::sin(angle);
    // Scale first, then rotate: R * S.
    return { cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0 };
}

}
