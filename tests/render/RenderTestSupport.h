#pragma once

// Small builders for render trees and the golden-image check of the render tests.
//
// Goldens live in tests/render/golden/. Run the tests with
// TAVRIN_UPDATE_GOLDENS=1 to write them anew from the renderer (then look at
// them before committing). A mismatch leaves NAME.png.actual beside the golden.

#include "platform/render/Render.h"

#include <gtest/gtest.h>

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

// Premultiplied ARGB words compared one by one.
bool samePixels(const render::Framebuffer&, const render::Framebuffer&);

// Straight colour distance, largest channel difference in 0..1.
double distance(const render::Color&, const render::Color&);

::testing::AssertionResult matchesGolden(const render::Framebuffer&, const std::string& name);

}

#define EXPECT_COLOR_NEAR(actual, expected, tolerance) \
    EXPECT_LE(rendertest::distance((actual), (expected)), (tolerance)) << "got (" << (actual).r << ", " << (actual).g << ", " \
                                                                      << (actual).b << ", " << (actual).a << ")"
