/*
 * Checks text measurement and drawing: repeat calls give the same size within sane bounds, heavier
 * weights get wider, sizes scale linearly, wrapping obeys width and line limits, the marquee cycle
 * adds a fixed gap, and a label framed to its measured size draws the same pixels as a roomier
 * one.
 */
#include "platform/render/Text.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace render;
using rendertest::label;

namespace {

constexpr Font statusFont { 14, FontWeight::Semibold };

TEST(Text, MeasurementIsStableAndSane)
{
    Size first = measureText("9:05", statusFont);
    Size second = measureText("9:05", statusFont);
    EXPECT_EQ(first, second);
    // Loose bounds: four glyphs at 14 points must measure 20 to 45 wide and 14 to 20 tall.
    EXPECT_GT(first.width, 20);
    EXPECT_LT(first.width, 45);
    EXPECT_GT(first.height, 14);
    EXPECT_LT(first.height, 20);
    // An empty string must measure as a zero size.
    EXPECT_EQ(measureText("", statusFont), Size {});
}

TEST(Text, WeightsWidenAndSizesScaleLinearly)
{
    const std::string text = "Hello, World";
    double previous = 0;
    // Each heavier weight must be strictly wider than the one before; previous starts at 0, so
    // Regular only has to be wider than nothing.
    for (auto weight : { FontWeight::Regular, FontWeight::Medium, FontWeight::Semibold, FontWeight::Bold }) {
        double width = measureText(text, { 17, weight }).width;
        EXPECT_GT(width, previous) << "weight " << int(weight);
        previous = width;
    }
    // No hinting: metrics do not snap to whole pixels at any size.
    Size small = measureText(text, { 10 });
    Size large = measureText(text, { 30 });
    // Three times the size must give three times the width and height, within 1e-3.
    EXPECT_NEAR(large.width / small.width, 3.0, 1e-3);
    EXPECT_NEAR(large.height / small.height, 3.0, 1e-3);
}

TEST(Text, WrapsToWidthAndLimitsLines)
{
    const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running";
    Font font { 15 };
    Size line = measureText(text, font);
    Size oneLine = measureText("fox", font);
    // Wrapping to 120 points must keep the width within 120, with 0.01 of float slack, and take at
    // least three line heights.
    Size wrapped = measureText(text, font, 120);
    EXPECT_LE(wrapped.width, 120.01);
    EXPECT_GE(wrapped.height, 3 * oneLine.height - 0.01);
    // The fourth argument caps the lines, so the text that needed three or more lines now measures
    // exactly two line heights.
    Size twoLines = measureText(text, font, 120, 2);
    EXPECT_NEAR(twoLines.height, 2 * oneLine.height, 0.01);
    // A single line reads line breaks as spaces.
    EXPECT_EQ(measureText("one\ntwo", font), measureText("one two", font));
    EXPECT_EQ(measureText("one\r\ntwo", font), measureText("one two", font));
    // The unwrapped sentence is exactly one line tall, the same as a single word.
    EXPECT_EQ(line.height, oneLine.height);
    // A zero width and a zero line count must still give a positive width rather than collapsing
    // the text.
    EXPECT_GT(measureText(text, font, 0, 0).width, 0);
}

TEST(Text, MarqueeCycleIsTextPlusGap)
{
    EXPECT_DOUBLE_EQ(marqueeCycleLength("Now playing", statusFont), measureText("Now playing", statusFont).width + marqueeGap);
}

// A label framed to its measured size draws exactly what an unconstrained one does:
// measurement and drawing agree, so nothing is truncated or wrapped.
TEST(Text, LabelAtItsMeasuredSizeDrawsUntruncated)
{
    for (const std::string text : { "9:05", "Tuesday 12 March", "Wi-Fi 87%" }) {
        Size size = measureText(text, statusFont);
        // Both buffers are 200x40 points at scale 3, large enough for the roomy label.
        Framebuffer exact({ 200, 40, 3 }), roomy({ 200, 40, 3 });
        Node tight = label(text, 10, 10, size.width, size.height, statusFont);
        Node loose = label(text, 10, 10, size.width + 100, size.height, statusFont);
        exact.draw(tight);
        roomy.draw(loose);
        // The comparison is exact, so a measured width even slightly too small would truncate or
        // wrap the tight label and change its pixels.
        EXPECT_TRUE(rendertest::samePixels(exact, roomy)) << text;
    }
}

}
