/*
 * Draws small scenes on a 120x60 screen at scale 2 and compares each picture with a stored golden
 * image, by name, through matchesGolden. The scenes cover backdrop blur with tinted text, an
 * eraser cutting through text, tinted template images and a turned card that clips its children.
 * Because the golden images are stored, any change to a scene's nodes or colours changes its
 * picture and needs a new golden image.
 */
#include "platform/render/Render.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace render;
using rendertest::box;
using rendertest::label;
using rendertest::matchesGolden;
using rendertest::scaleRotate;

namespace {

// At scale 2 this screen is 240x120 device pixels.
constexpr Screen smallScreen { 120, 60, 2 };

// Bright stripes and a tilted bar, so that a blur shows.
Node wallpaper(const Framebuffer& framebuffer)
{
    // Six 20-point stripes span the full 120-point width. The tilted bar then crosses the stripe
    // edges so that a blur shows across them.
    Node root = rendertest::window(framebuffer);
    const Color colors[] = { { 0.95, 0.3, 0.2, 1 }, { 1, 0.85, 0.2, 1 }, { 0.2, 0.7, 0.3, 1 }, { 0.15, 0.4, 0.9, 1 },
        { 0.55, 0.25, 0.8, 1 }, { 0.1, 0.1, 0.15, 1 } };
    for (int i = 0; i < 6; ++i)
        root.children.push_back(box(i * 20, 0, 20, 60, colors[i]));
    Node bar = box(10, 24, 100, 8, Color { 1, 1, 1, 1 });
    // The bar turns 15 degrees the other way from positive angles.
    bar.transform = scaleRotate(1, 1, -15);
    root.children.push_back(bar);
    return root;
}

Node capsule(int style, Color textColor)
{
    // The 76x28 capsule at (22, 16) has its centre at (60, 30), the middle of the screen.
    Node backdrop = box(22, 16, 76, 28);
    backdrop.kind = Node::Kind::Backdrop;
    backdrop.backdropStyle = style;
    // A radius of 14 is half the height, so the ends are fully round.
    backdrop.cornerRadius = 14;
    // The label fills the capsule and is centred in it.
    backdrop.children.push_back(label("9:41", 0, 0, 76, 28, { 14, FontWeight::Semibold }, textColor, TextAlignment::Center));
    return backdrop;
}

TEST(Golden, CapsuleOnDarkBackdrop)
{
    Framebuffer framebuffer(smallScreen);
    Node root = wallpaper(framebuffer);
    root.children.push_back(capsule(2030, { 1, 1, 1, 1 }));
    framebuffer.draw(root);
    EXPECT_TRUE(matchesGolden(framebuffer, "capsule_dark"));
}

TEST(Golden, CapsuleOnLightBackdrop)
{
    Framebuffer framebuffer(smallScreen);
    Node root = wallpaper(framebuffer);
    root.children.push_back(capsule(2020, { 0, 0, 0, 1 }));
    framebuffer.draw(root);
    EXPECT_TRUE(matchesGolden(framebuffer, "capsule_light"));
}

TEST(Golden, ErasingViewOverText)
{
    Framebuffer framebuffer(smallScreen);
    framebuffer.clear({ 0.1, 0.2, 0.45, 1 });
    Node root = rendertest::window(framebuffer);
    Node band = box(0, 12, 120, 36, Color { 0.9, 0.5, 0.1, 1 });
    band.children.push_back(label("ERASED", 0, 0, 120, 36, { 22, FontWeight::Bold }, { 1, 1, 1, 1 }, TextAlignment::Center));
    root.children.push_back(band);
    // The eraser covers points 64 to 104 and so cuts through the right part of the word. Where it
    // erases, the blue clear colour from before the window shows.
    Node eraser = box(64, 0, 40, 60, Color { 0, 0, 0, 1 });
    eraser.destOut = true;
    eraser.cornerRadius = 8;
    root.children.push_back(eraser);
    framebuffer.draw(root);
    EXPECT_TRUE(matchesGolden(framebuffer, "eraser_over_text"));
}

// A 24x24 ring with a notch, its colour green: only its alpha matters to a template.
std::shared_ptr<const Image> ringImage()
{
    constexpr int size = 24;
    std::vector<std::uint8_t> rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            double distance = std::hypot(dx, dy);
            // The alpha is 1 between radius 6 and 11 and ramps over one pixel at each edge. For
            // example, at distance 6 it is min(0, 5) + 0.5 = 0.5, and at 8.5 it is min(2.5, 2.5) +
            // 0.5 = 3, which is clamped to 1.
            double alpha = std::clamp(std::min(distance - 6, 11 - distance) + 0.5, 0.0, 1.0);
            // The notch clears the right half of pixel rows 10 to 14, whose centres lie within 2.5
            // of the middle.
            if (dx > 0 && std::fabs(dy) < 2.5)
                alpha = 0;
            std::uint8_t* p = &rgba[(y * size + x) * 4];
            p[0] = 40;
            p[1] = 200;
            p[2] = 90;
            p[3] = std::uint8_t(std::lround(alpha * 255));
        }
    }
    return imageFromRGBA(size, size, rgba.data());
}

TEST(Golden, TintedTemplateImage)
{
    Framebuffer framebuffer(smallScreen);
    framebuffer.clear({ 0.2, 0.2, 0.22, 1 });
    Node root = rendertest::window(framebuffer);
    auto image = ringImage();
    ASSERT_TRUE(image);
    auto imageNode = [&](double x, double y, double width, double height, bool templated, std::optional<Color> tint) {
        Node node = box(x, y, width, height);
        node.kind = Node::Kind::Image;
        node.image = image;
        // At scale 2 the 24-pixel image is 12 points across.
        node.imageScale = 2;
        node.contentMode = 1;
        node.templateImage = templated;
        node.tintColor = tint;
        return node;
    };
    root.children.push_back(imageNode(6, 12, 36, 36, true, Color { 1, 0.55, 0, 1 }));
    // The middle image's box is 24 points, a different size from the 36-point boxes beside it.
    root.children.push_back(imageNode(48, 18, 24, 24, true, Color { 1, 1, 1, 1 }));
    root.children.push_back(imageNode(78, 12, 36, 36, false, Color { 1, 0, 0, 1 })); // not a template: tint ignored
    framebuffer.draw(root);
    EXPECT_TRUE(matchesGolden(framebuffer, "template_tint"));
}

TEST(Golden, ScaledAndRotatedView)
{
    Framebuffer framebuffer(smallScreen);
    framebuffer.clear({ 0.95, 0.95, 0.95, 1 });
    Node root = rendertest::window(framebuffer);
    Node card = box(30, 15, 60, 30, Color { 0.2, 0.45, 0.85, 1 });
    // The card grows by 1.3 and turns 20 degrees, so its corners, border and clipped children are
    // all drawn on a slant.
    card.transform = scaleRotate(1.3, 1.3, 20);
    card.cornerRadius = 8;
    card.continuousCorners = true;
    card.clipsToBounds = true;
    card.borderWidth = 2;
    card.borderColor = { 0.05, 0.1, 0.3, 1 };
    // The stripe runs from -10 to 70 across the 60-point card, so it is clipped at both ends.
    Node stripe = box(-10, 20, 80, 6, Color { 1, 0.8, 0.1, 1 });
    card.children.push_back(stripe);
    card.children.push_back(label("Hi", 0, 0, 60, 22, { 13, FontWeight::Medium }, { 1, 1, 1, 1 }, TextAlignment::Center));
    root.children.push_back(card);
    framebuffer.draw(root);
    EXPECT_TRUE(matchesGolden(framebuffer, "scaled_rotated"));
}

}
