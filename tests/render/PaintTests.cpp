#include "platform/render/Painter.h"
#include "platform/render/Render.h"

#include "PhoneScene.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace render;
using rendertest::box;
using rendertest::label;
using rendertest::scaleRotate;

namespace {

constexpr Color black { 0, 0, 0, 1 };
constexpr Color white { 1, 1, 1, 1 };
constexpr Color red { 1, 0, 0, 1 };
constexpr Color blue { 0, 0, 1, 1 };
constexpr Color green { 0, 1, 0, 1 };

struct GeometryCase {
    const char* name;
    Affine transform;
    Rect bounds;
    std::vector<std::pair<double, double>> inside, outside;
};

// A 20x10 red box centred at (50, 50), probed in screen points.
TEST(Paint, TransformsApplyAboutTheCentre)
{
    const GeometryCase cases[] = {
        { "identity", {}, { 0, 0, 20, 10 }, { { 41, 46 }, { 59, 54 } }, { { 61, 50 }, { 50, 56 } } },
        { "scale 2", scaleRotate(2, 2, 0), { 0, 0, 20, 10 }, { { 31, 41 }, { 69, 59 } }, { { 71, 50 }, { 50, 61 } } },
        { "scale x only", scaleRotate(0.5, 1, 0), { 0, 0, 20, 10 }, { { 46, 46 }, { 54, 54 } }, { { 56, 50 }, { 44, 50 } } },
        { "rotate 90", scaleRotate(1, 1, 90), { 0, 0, 20, 10 }, { { 50, 41 }, { 50, 59 } }, { { 59, 50 }, { 41, 50 } } },
        { "rotate 45", scaleRotate(1, 1, 45), { 0, 0, 20, 10 }, { { 56, 56 }, { 44, 44 } }, { { 58, 42 }, { 42, 58 } } },
        { "translate", { 1, 0, 0, 1, 20, -10 }, { 0, 0, 20, 10 }, { { 70, 40 } }, { { 50, 50 } } },
        // The bounds' origin does not move the node itself.
        { "bounds origin", {}, { 100, 100, 20, 10 }, { { 41, 46 }, { 59, 54 } }, { { 61, 50 } } },
    };
    for (const auto& c : cases) {
        Framebuffer framebuffer({ 100, 100, 2 });
        Node root = rendertest::window(framebuffer);
        Node node;
        node.bounds = c.bounds;
        node.centerX = 50;
        node.centerY = 50;
        node.transform = c.transform;
        node.backgroundColor = red;
        root.children.push_back(node);
        framebuffer.draw(root);
        for (auto [x, y] : c.inside)
            EXPECT_COLOR_NEAR(framebuffer.pixelAt(x, y), red, 0.01) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.outside)
            EXPECT_COLOR_NEAR(framebuffer.pixelAt(x, y), black, 0.01) << c.name << " at " << x << "," << y;
    }
}

TEST(Paint, ChildrenLiveInTheParentsBoundsAndTransform)
{
    Framebuffer framebuffer({ 100, 100, 1 });
    Node parent = box(20, 20, 40, 40, blue);
    parent.bounds.x = 10; // scrolled: children move up-left by 10 points
    parent.children.push_back(box(10, 0, 10, 10, red));
    framebuffer.draw(parent);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(25, 25), red, 0.01);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(35, 25), blue, 0.01);

    // Scaling the parent scales and moves the child with it.
    Framebuffer scaled({ 100, 100, 1 });
    Node grown = box(30, 30, 40, 40);
    grown.transform = scaleRotate(2, 2, 0);
    grown.children.push_back(box(0, 0, 10, 10, red));
    scaled.draw(grown);
    EXPECT_COLOR_NEAR(scaled.pixelAt(11, 11), red, 0.01);
    EXPECT_COLOR_NEAR(scaled.pixelAt(29, 29), red, 0.01);
    EXPECT_COLOR_NEAR(scaled.pixelAt(31, 31), black, 0.01);
}

TEST(Paint, ClippingFollowsTheRoundedShape)
{
    for (bool clips : { false, true }) {
        for (bool continuous : { false, true }) {
            Framebuffer framebuffer({ 100, 100, 2 });
            Node parent = box(20, 20, 60, 60, blue);
            parent.clipsToBounds = clips;
            parent.cornerRadius = 15;
            parent.continuousCorners = continuous;
            parent.children.push_back(box(-20, -20, 100, 100, red));
            framebuffer.draw(parent);
            EXPECT_COLOR_NEAR(framebuffer.pixelAt(50, 50), red, 0.01);
            EXPECT_COLOR_NEAR(framebuffer.pixelAt(10, 50), clips ? black : red, 0.01) << clips;
            // Just inside the square corner, outside the rounded one.
            EXPECT_COLOR_NEAR(framebuffer.pixelAt(21, 21), clips ? black : red, 0.01) << clips << continuous;
        }
    }
    // A continuous corner starts further along the edge than a circular one.
    Framebuffer circular({ 100, 100, 4 }), continuous({ 100, 100, 4 });
    Node shape = box(20, 20, 60, 60, white);
    shape.cornerRadius = 15;
    circular.draw(shape);
    shape.continuousCorners = true;
    continuous.draw(shape);
    EXPECT_COLOR_NEAR(circular.pixelAt(36, 20.1), white, 0.01);
    EXPECT_LT(continuous.pixelAt(36, 20.1).r, 0.9);
    EXPECT_COLOR_NEAR(continuous.pixelAt(50, 20.1), white, 0.01);
}

TEST(Paint, GroupOpacityCompositesChildrenOnce)
{
    Framebuffer framebuffer({ 100, 100, 1 });
    Node parent = box(0, 0, 100, 100);
    parent.alpha = 0.5;
    parent.children.push_back(box(10, 10, 40, 40, white));
    parent.children.push_back(box(30, 30, 40, 40, white));
    framebuffer.draw(parent);
    Color single = framebuffer.pixelAt(15, 15), overlap = framebuffer.pixelAt(40, 40);
    EXPECT_NEAR(single.r, 0.5, 0.01);
    EXPECT_COLOR_NEAR(overlap, single, 0.005);

    // Alpha multiplies down the tree; a leaf fades on its own.
    Framebuffer nested({ 100, 100, 1 });
    Node outer = box(0, 0, 100, 100);
    outer.alpha = 0.5;
    Node inner = box(0, 0, 100, 100, white);
    inner.alpha = 0.5;
    outer.children.push_back(inner);
    nested.draw(outer);
    EXPECT_NEAR(nested.pixelAt(50, 50).r, 0.25, 0.01);
}

TEST(Paint, HiddenAndNearlyTransparentNodesDrawNothing)
{
    struct Case {
        const char* name;
        bool hidden;
        double alpha;
        bool draws;
    } const cases[] = {
        { "visible", false, 1, true },
        { "hidden", true, 1, false },
        { "alpha 0", false, 0, false },
        { "alpha 0.009", false, 0.009, false },
        { "alpha 0.02", false, 0.02, true },
    };
    for (const auto& c : cases) {
        Framebuffer framebuffer({ 50, 50, 1 });
        Node parent = box(0, 0, 50, 50);
        parent.hidden = c.hidden;
        parent.alpha = c.alpha;
        parent.children.push_back(box(0, 0, 50, 50, white));
        framebuffer.draw(parent);
        EXPECT_EQ(framebuffer.pixelAt(25, 25).r > 0, c.draws) << c.name;
    }
}

TEST(Paint, BorderLiesInsideAndAboveChildren)
{
    Framebuffer framebuffer({ 100, 100, 1 });
    Node node = box(20, 20, 60, 60, blue);
    node.borderWidth = 5;
    node.borderColor = green;
    node.children.push_back(box(0, 0, 60, 60, red));
    framebuffer.draw(node);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(22, 50), green, 0.01);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(26, 50), red, 0.01);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(18, 50), black, 0.01);
}

TEST(Paint, DestOutErasesWithinItsGroupOnly)
{
    // Within a window: the erased band shows what was on the screen before the window.
    Framebuffer framebuffer({ 100, 100, 1 });
    framebuffer.clear(blue);
    Node root = rendertest::window(framebuffer);
    root.children.push_back(box(0, 0, 100, 50, red));
    Node eraser = box(50, 0, 50, 100, black);
    eraser.destOut = true;
    root.children.push_back(eraser);
    root.children.push_back(box(60, 70, 10, 10, green)); // drawn after the eraser: untouched
    framebuffer.draw(root);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(25, 25), red, 0.01);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(75, 25), blue, 0.01);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(65, 75), green, 0.01);

    // Within a faded parent it erases only that parent's drawing.
    Framebuffer grouped({ 100, 100, 1 });
    Node window = rendertest::window(grouped);
    window.children.push_back(box(0, 0, 100, 100, white));
    Node faded = box(0, 0, 100, 100);
    faded.alpha = 0.99;
    faded.children.push_back(box(0, 0, 100, 100, red));
    Node inner = box(50, 0, 50, 100, black);
    inner.destOut = true;
    inner.children.push_back(box(0, 0, 10, 10)); // not a plain shape: erases through a layer
    faded.children.push_back(inner);
    window.children.push_back(faded);
    grouped.draw(window);
    EXPECT_COLOR_NEAR(grouped.pixelAt(25, 50), red, 0.02);
    EXPECT_COLOR_NEAR(grouped.pixelAt(75, 50), white, 0.01);

    // A half-transparent eraser removes half.
    Framebuffer half({ 10, 10, 1 });
    Node halfRoot = rendertest::window(half);
    halfRoot.children.push_back(box(0, 0, 10, 10, white));
    Node halfEraser = box(0, 0, 10, 10, Color { 0, 0, 0, 0.5 });
    halfEraser.destOut = true;
    halfRoot.children.push_back(halfEraser);
    half.draw(halfRoot);
    EXPECT_NEAR(half.pixelAt(5, 5).r, 0.5, 0.01);
}

// A window with an eraser is painted straight onto the screen except where
// the eraser reaches; the picture is the one its whole group would give,
// across the edge of that reach too (translucent dim, a turned box over the
// edge, a backdrop, text beside the cutout).
// A backdrop drawn after the eraser, beside its box or across it (a platter
// under the status bar's cutout), blurs what lies beneath it either way.
TEST(Paint, WindowWithAnEraserMatchesItsWholeGroup)
{
    for (Rect backdropFrame : { Rect { 60, 40, 50, 40 }, Rect { 10, 20, 100, 60 } }) {
        auto scene = [&](const Framebuffer& framebuffer, bool wholeGroup) {
            Node root = rendertest::window(framebuffer);
            Node content = box(0, 0, 120, 90);
            if (wholeGroup)
                content.alpha = 0.999999; // a group of its own, at full opacity
            content.children.push_back(box(0, 0, 120, 30, Color { 0.9, 0.5, 0.1, 1 }));
            content.children.push_back(label("ERASED", 0, 0, 120, 30, { 14, FontWeight::Bold }, white, TextAlignment::Center));
            Node cutout = box(40, 4, 40, 22, black);
            cutout.cornerRadius = 8;
            cutout.destOut = true;
            content.children.push_back(cutout);
            content.children.push_back(box(0, 0, 120, 90, Color { 0, 0, 0, 0.45 }));
            Node turned = box(30, 10, 30, 30, Color { 0.2, 0.9, 0.3, 0.6 });
            turned.transform = scaleRotate(1, 1, 30);
            content.children.push_back(turned);
            Node backdrop = box(backdropFrame.x, backdropFrame.y, backdropFrame.width, backdropFrame.height);
            backdrop.kind = Node::Kind::Backdrop;
            backdrop.blurRadius = 10;
            content.children.push_back(backdrop);
            root.children.push_back(content);
            return root;
        };
        for (double scale : { 1.0, 3.0 }) {
            Framebuffer split({ 120, 90, scale }), whole({ 120, 90, scale });
            for (Framebuffer* framebuffer : { &split, &whole }) {
                framebuffer->clear(blue);
                framebuffer->draw(box(0, 45, 120, 45, Color { 0.1, 0.8, 0.9, 1 }));
            }
            split.draw(scene(split, false));
            whole.draw(scene(whole, true));
            double worst = 0;
            int worstX = 0, worstY = 0;
            for (int y = 0; y < split.pixelHeight(); ++y) {
                for (int x = 0; x < split.pixelWidth(); ++x) {
                    Color a = split.pixelAt((x + 0.5) / scale, (y + 0.5) / scale), b = whole.pixelAt((x + 0.5) / scale, (y + 0.5) / scale);
                    double difference = std::max({ std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b) });
                    if (difference > worst) {
                        worst = difference;
                        worstX = x;
                        worstY = y;
                    }
                }
            }
            // Rounding, and an antialiased edge drawn into a layer of another
            // size, may land a few steps apart; a pixel painted twice or not at
            // all would be far off.
            EXPECT_LE(worst, 6.0 / 255) << "scale " << scale << ", backdrop at y " << backdropFrame.y << ", pixel " << worstX << "," << worstY;
            // The cutout shows the screen beneath the window, dimmed only by what was drawn after it.
            EXPECT_COLOR_NEAR(split.pixelAt(60, 15), (Color { 0, 0, 0.55, 1 }), 0.01);
        }
    }
}

// A group fading in a window with an eraser (the pill fading beside the band
// that hides stock items) shows at its opacity, over what lies beneath.
TEST(Paint, AFadingGroupBesideAnEraserShows)
{
    auto pillColour = [](double alpha) {
        Framebuffer framebuffer(rendertest::phone);
        Node bar = rendertest::statusBar();
        bar.children.back().alpha = alpha;
        framebuffer.drawFirst(rendertest::homeScreen());
        framebuffer.draw(bar);
        return framebuffer.pixelAt(145, 24);
    };
    const double wallpaper = pillColour(0).b, opaque = pillColour(1).b, faded = pillColour(0.6).b;
    EXPECT_LT(faded, wallpaper - 0.1);
    EXPECT_GT(faded, opaque + 0.05);
}

// Left half black, right half white, and a backdrop across the edge.
Node splitScene(const Framebuffer& framebuffer, int style)
{
    Node root = rendertest::window(framebuffer);
    root.children.push_back(box(0, 0, 100, 100, black));
    root.children.push_back(box(100, 0, 100, 100, white));
    Node backdrop = box(20, 30, 160, 40);
    backdrop.kind = Node::Kind::Backdrop;
    backdrop.backdropStyle = style;
    backdrop.blurRadius = 22;
    root.children.push_back(backdrop);
    return root;
}

TEST(Paint, BackdropBlursWhatLiesBeneathAndTints)
{
    Framebuffer dark({ 200, 100, 3 });
    dark.draw(splitScene(dark, 2030));
    Color tint = backdropTint(2030);
    // Far from the edge: the tinted original. At the edge: a blend.
    EXPECT_NEAR(dark.pixelAt(22, 50).r, 0, 0.02);
    EXPECT_NEAR(dark.pixelAt(178, 50).r, 1 - tint.a, 0.03);
    double atEdge = dark.pixelAt(100, 50).r;
    EXPECT_NEAR(atEdge, 0.5 * (1 - tint.a), 0.05);
    // Smooth: a few points from the edge is still between the two.
    double nearEdge = dark.pixelAt(106, 50).r;
    EXPECT_GT(nearEdge, atEdge + 0.02);
    EXPECT_LT(nearEdge, 1 - tint.a - 0.02);
    // Outside the backdrop nothing changed.
    EXPECT_COLOR_NEAR(dark.pixelAt(150, 20), white, 0.001);

    Framebuffer light({ 200, 100, 3 });
    light.draw(splitScene(light, 2020));
    EXPECT_NEAR(light.pixelAt(22, 50).r, backdropTint(2020).a, 0.03);
    EXPECT_NEAR(light.pixelAt(178, 50).r, 1, 0.02);
}

TEST(Paint, BackdropSeesThroughOpenGroups)
{
    // The backdrop sits in a faded container whose own red drawing lies beneath it.
    Node container = box(0, 0, 100, 100);
    container.alpha = 0.999;
    container.children.push_back(box(0, 0, 100, 100, red));
    Node backdrop = box(10, 10, 80, 80);
    backdrop.kind = Node::Kind::Backdrop;
    backdrop.backdropStyle = 2020;
    container.children.push_back(backdrop);
    // The same backdrop as the first child of a fading pill inside the container.
    Node pill = box(0, 0, 100, 100);
    pill.alpha = 0.999;
    pill.children.push_back(backdrop);
    Node nested = container;
    nested.children.back() = pill;
    Color tint = backdropTint(2020);
    for (const Node& content : { container, nested }) {
        Framebuffer framebuffer({ 100, 100, 2 });
        Node root = rendertest::window(framebuffer);
        root.children.push_back(box(0, 0, 100, 100, white));
        root.children.push_back(content);
        framebuffer.draw(root);
        Color middle = framebuffer.pixelAt(50, 50);
        EXPECT_NEAR(middle.r, 1, 0.02);
        EXPECT_NEAR(middle.g, tint.a, 0.03);
    }
}

std::shared_ptr<const Image> checkerImage(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            bool on = (x + y) % 2 == 0;
            p[0] = 0;
            p[1] = 255;
            p[2] = 0;
            p[3] = on ? 255 : 0;
        }
    }
    return imageFromRGBA(width, height, rgba.data());
}

TEST(Paint, ImagesFollowContentModeAndTint)
{
    // A 4x2 green image into a 40x40 box.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 2] = 0;
    auto image = imageFromRGBA(4, 2, rgba.data());
    ASSERT_TRUE(image);
    EXPECT_EQ(imageSize(*image), (Size { 4, 2 }));

    struct Case {
        int contentMode;
        bool templateImage;
        Color atTop, atMiddle, leftOfFrame;
    } const cases[] = {
        { 0, false, green, green, black },
        { 1, false, black, green, black }, // aspect fit: 40x20 in the middle
        { 2, false, green, green, green }, // aspect fill: 80x40, overflowing sideways
        { 7, false, black, green, black }, // centred at 2x1 points (scale 2)
        { 0, true, red, red, black },      // template: the alpha, filled with the tint
    };
    for (const auto& c : cases) {
        Framebuffer framebuffer({ 60, 60, 2 });
        Node node = box(10, 10, 40, 40);
        node.kind = Node::Kind::Image;
        node.image = image;
        node.imageScale = 2;
        node.contentMode = c.contentMode;
        node.templateImage = c.templateImage;
        node.tintColor = red;
        framebuffer.draw(node);
        EXPECT_COLOR_NEAR(framebuffer.pixelAt(30, 12), c.atTop, 0.02) << c.contentMode;
        EXPECT_COLOR_NEAR(framebuffer.pixelAt(30, 30), c.atMiddle, 0.02) << c.contentMode;
        EXPECT_COLOR_NEAR(framebuffer.pixelAt(5, 30), c.leftOfFrame, 0.02) << c.contentMode;
        // Clipping keeps aspect fill inside.
        node.clipsToBounds = true;
        framebuffer.clear();
        framebuffer.draw(node);
        EXPECT_COLOR_NEAR(framebuffer.pixelAt(5, 30), black, 0.02) << c.contentMode;
    }

    // Template transparency stays transparent.
    Framebuffer checker({ 4, 4, 1 });
    Node checkerNode = box(0, 0, 4, 4);
    checkerNode.kind = Node::Kind::Image;
    checkerNode.image = checkerImage(4, 4);
    checkerNode.templateImage = true;
    checkerNode.tintColor = white;
    checker.draw(checkerNode);
    EXPECT_COLOR_NEAR(checker.pixelAt(0.5, 0.5), white, 0.01);
    EXPECT_COLOR_NEAR(checker.pixelAt(1.5, 0.5), black, 0.01);
}

// Where the ink of a white label on black lies: the leftmost and rightmost lit columns.
std::pair<double, double> inkSpan(const Framebuffer& framebuffer, double y0, double y1)
{
    double left = 1e9, right = -1;
    for (double x = 0; x < framebuffer.screen().width; x += 0.5) {
        for (double y = y0; y < y1; y += 0.5) {
            if (framebuffer.pixelAt(x, y).r > 0.3) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return { left, right };
}

TEST(Paint, LabelsAlignAndMarqueesScroll)
{
    Font font { 14, FontWeight::Semibold };
    double textWidth = measureText("9:05", font).width;
    struct Case {
        TextAlignment alignment;
        double expectedLeft;
    } const cases[] = {
        { TextAlignment::Left, 10 },
        { TextAlignment::Center, 10 + (100 - textWidth) / 2 },
        { TextAlignment::Right, 110 - textWidth },
    };
    for (const auto& c : cases) {
        Framebuffer framebuffer({ 120, 40, 2 });
        framebuffer.draw(label("9:05", 10, 10, 100, 20, font, white, c.alignment));
        auto [left, right] = inkSpan(framebuffer, 10, 30);
        EXPECT_NEAR(left, c.expectedLeft, 2) << int(c.alignment);
        EXPECT_NEAR(right, c.expectedLeft + textWidth, 2) << int(c.alignment);
    }

    // A marquee wider than its bounds scrolls left by its offset and stays within its bounds.
    const std::string longText = "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII";
    double cycle = marqueeCycleLength(longText, font);
    auto marqueeAt = [&](double offset) {
        Framebuffer framebuffer({ 120, 40, 2 });
        Node node = label(longText, 10, 10, 60, 20, font);
        node.marquee = true;
        node.marqueeOffset = offset;
        framebuffer.draw(node);
        return framebuffer.encodePNG();
    };
    EXPECT_NE(marqueeAt(0), marqueeAt(3));
    EXPECT_EQ(marqueeAt(3), marqueeAt(3 + cycle));
    Framebuffer scrolled({ 120, 40, 2 });
    Node node = label(longText, 10, 10, 60, 20, font);
    node.marquee = true;
    node.marqueeOffset = cycle - 20; // the repeat enters 20 points in
    scrolled.draw(node);
    auto [left, right] = inkSpan(scrolled, 10, 30);
    EXPECT_GE(left, 10);
    EXPECT_LT(right, 70);
    EXPECT_EQ(scrolled.pixelAt(25, 20).r, 0); // the gap
    EXPECT_GT(inkSpan(scrolled, 10, 30).second, 30 + 2);
}

// Only a marquee that scrolls makes the picture move with time alone, so only
// it tells the screen's owner to draw again; a clear forgets it.
TEST(Paint, OnlyAScrollingMarqueeShowsMovingText)
{
    Font font { 14 };
    const std::string longText = "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII";
    struct Case {
        const char* what;
        std::string text;
        bool marquee;
        double alpha;
        bool moves;
    } const cases[] = {
        { "a marquee wider than its bounds", longText, true, 1, true },
        { "a marquee that fits", "9:05", true, 1, false },
        { "a long label that is not a marquee", longText, false, 1, false },
        { "a scrolling marquee drawn fully transparent", longText, true, 0, false },
    };
    for (const auto& c : cases) {
        Framebuffer framebuffer({ 120, 40, 2 });
        Node node = label(c.text, 10, 10, 60, 20, font);
        node.marquee = c.marquee;
        node.alpha = c.alpha;
        framebuffer.draw(node);
        EXPECT_EQ(framebuffer.showsScrollingText(), c.moves) << c.what;
        framebuffer.clear();
        EXPECT_FALSE(framebuffer.showsScrollingText()) << c.what;
    }
}

TEST(Paint, LabelsTruncateToTheirLinesAndHeight)
{
    Font font { 12 };
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    double line = measureText("x", font).height;
    auto inkRows = [&](int numberOfLines, double height) {
        Framebuffer framebuffer({ 100, 200, 1 });
        Node node = label(text, 0, 0, 100, height, font);
        node.numberOfLines = numberOfLines;
        framebuffer.draw(node);
        double top = 1e9, bottom = -1;
        for (double y = 0; y < 200; y += 1)
            for (double x = 0; x < 100; x += 1)
                if (framebuffer.pixelAt(x, y).r > 0.3) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top;
    };
    double one = inkRows(1, 200), two = inkRows(2, 200), all = inkRows(0, 200), fitted = inkRows(0, 2.5 * line);
    EXPECT_LT(one, line);
    EXPECT_NEAR(two - one, line, 2);
    EXPECT_GT(all, 3 * line);
    EXPECT_NEAR(fitted, two, 0.01); // two lines fit the height
}

TEST(Paint, FramebufferClearsAndEncodes)
{
    Framebuffer framebuffer({ 10, 20, 3 });
    EXPECT_EQ(framebuffer.pixelWidth(), 30);
    EXPECT_EQ(framebuffer.pixelHeight(), 60);
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(5, 5), black, 0);
    framebuffer.clear({ 1, 0.5, 0, 1 });
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(9.9, 19.9), (Color { 1, 0.5, 0, 1 }), 0.005);
    EXPECT_EQ(framebuffer.pixelAt(10, 5), Color {});
    framebuffer.clear({ 1, 1, 1, 0.5 });
    EXPECT_COLOR_NEAR(framebuffer.pixelAt(1, 1), (Color { 1, 1, 1, 0.5 }), 0.005);

    auto png = framebuffer.encodePNG();
    auto decoded = decodePNG(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(imageSize(*decoded), (Size { 30, 60 }));
}

// A frame starts without a clear only when its first root paints every pixel
// opaquely on its own; either way the picture is what a clear and a draw give,
// whatever the frame before left.
TEST(Paint, AFirstRootThatCoversTheScreenNeedsNoClear)
{
    const Screen screen { 40, 30, 3 };
    Framebuffer probe(screen);
    auto opaque = rendertest::window(probe);
    opaque.backgroundColor = blue;
    opaque.children.push_back(box(5, 5, 10, 10, red));
    auto throughPlain = rendertest::window(probe);
    throughPlain.children.push_back(opaque);
    auto larger = box(-10, -10, 60, 50, green);
    larger.children.push_back(box(0, 0, 10, 10, red));
    auto translucent = opaque;
    translucent.backgroundColor = Color { 0, 0, 1, 0.5 };
    auto rounded = opaque;
    rounded.cornerRadius = 4;
    auto faded = opaque;
    faded.alpha = 0.5;
    auto erasing = opaque;
    erasing.children.push_back(box(20, 10, 10, 10, white));
    erasing.children.back().destOut = true;
    auto offset = rendertest::window(probe);
    offset.children.push_back(box(1, 0, 40, 30, red));
    auto turned = opaque;
    turned.transform = scaleRotate(2, 2, 30);
    auto labelFirst = throughPlain;
    labelFirst.kind = Node::Kind::Label;
    labelFirst.text = "Hi";

    const std::vector<std::tuple<const char*, Node, bool>> cases = {
        { "an opaque window", opaque, true },
        { "an opaque first child", throughPlain, true },
        { "a root larger than the screen", larger, true },
        { "a translucent window", translucent, false },
        { "rounded corners", rounded, false },
        { "a faded window", faded, false },
        { "an eraser", erasing, false },
        { "a child short of the edge", offset, false },
        { "a turned window", turned, false },
        { "text beneath the children", labelFirst, false },
    };
    for (const auto& [what, root, covers] : cases) {
        Framebuffer cleared(screen), reused(screen);
        // What the last frame left: something other than the clear colour.
        reused.clear({ 1, 1, 0, 1 });
        reused.draw(box(0, 0, 20, 20, Color { 0, 1, 1, 0.7 }));
        reused.drawFirst(root);
        cleared.clear();
        cleared.draw(root);
        EXPECT_TRUE(rendertest::samePixels(reused, cleared)) << what;
        Painter painter(probe.surface(), screen.scale);
        EXPECT_EQ(painter.coversTarget(root), covers) << what;
    }
}

}
