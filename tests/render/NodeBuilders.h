#pragma once

// Small builders for render trees, shared by the render tests and benchmarks.

#include "platform/render/Render.h"

#include <optional>
#include <string>

namespace rendertest {

// A plain node of the given frame (in its parent's space), with no transform.
render::Node box(double x, double y, double width, double height, std::optional<render::Color> background = std::nullopt);

// A window root covering the framebuffer's screen.
render::Node window(const render::Framebuffer&);

render::Node label(const std::string& text, double x, double y, double width, double height, render::Font = {},
    render::Color color = { 1, 1, 1, 1 }, render::TextAlignment = render::TextAlignment::Left);

// A transform that scales, then rotates by `degrees` (clockwise on screen).
render::Affine scaleRotate(double sx, double sy, double degrees);

}
