#pragma once

// The golden-image check of the render tests, and their pixel comparisons.
//
// Goldens live in tests/render/golden/. Run the tests with
// TAVRIN_UPDATE_GOLDENS=1 to write them anew from the renderer (then look at
// them before committing). A mismatch leaves NAME.png.actual beside the golden.

#include "NodeBuilders.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <string>

namespace rendertest {

// Premultiplied ARGB words compared one by one.
bool samePixels(const render::Framebuffer&, const render::Framebuffer&);

// Straight colour distance, largest channel difference in 0..1.
double distance(const render::Color&, const render::Color&);

::testing::AssertionResult matchesGolden(const render::Framebuffer&, const std::string& name);

}

#define EXPECT_COLOR_NEAR(actual, expected, tolerance) \
    EXPECT_LE(rendertest::distance((actual), (expected)), (tolerance)) << "got (" << (actual).r << ", " << (actual).g << ", " \
                                                                      << (actual).b << ", " << (actual).a << ")"
