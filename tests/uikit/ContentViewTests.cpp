/*
 * Checks how labels, image views and backdrop views turn their properties into sizes and render
 * nodes, using UIKitTest's object creation and `advance` clock. Label sizes are compared against
 * `render::measureText`, so a change in the renderer's text metrics moves the expected frames with
 * it. Image tests write real PNG files into a TemporaryDeviceRoot and load them back through
 * UIImage. Marquee and backdrop tests step simulated time and read offsets and alpha from the
 * label or from fresh render nodes.
 */
#include "UIKitTestSupport.h"

#include "support/TemporaryDeviceRoot.h"

#include "platform/render/Render.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

#include <string>

namespace {

using tavrin::test::TemporaryDeviceRoot;
using tavrin::test::UIKitTest;

// Adds nothing to UIKitTest; the tests use its helpers as they are.
class Labels : public UIKitTest { };

TEST_F(Labels, SizeToFitMeasuresThroughTheRenderer)
{
    auto label = create<UILabel>();
    // A new label starts with a 17-point font; the nil-font case in the next test falls back to
    // the same size.
    EXPECT_EQ(label->font()->pointSize(), 17);
    label->setFont(UIFont::systemFontOfSize(14, UIFontWeightSemibold));
    label->setText("12:34");
    label->setFrame(CGRectMake(5, 6, 0, 0));
    label->sizeToFit();
    render::Size measured = render::measureText("12:34", render::Font { 14, render::FontWeight::Semibold });
    // sizeToFit keeps the origin (5, 6) and replaces only the size with the renderer's measurement
    // for the same text and font.
    EXPECT_EQ(label->frame(), CGRectMake(5, 6, measured.width, measured.height));
    // Loose bounds on five characters at 14 points, so a measurement of zero or one in the wrong
    // units fails here.
    EXPECT_GT(measured.width, 20);
    EXPECT_LT(measured.width, 60);
    // Stable: the same text measures the same every time.
    EXPECT_EQ(label->sizeThatFits({ 0, 0 }), label->sizeThatFits({ 1000, 1000 }));
    // A second sizeToFit on an already fitted label leaves the size where it was.
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (CGSize { measured.width, measured.height }));

    // Weight matters; several lines wrap to the width given.
    auto bold = create<UILabel>();
    bold->setText("12:34");
    bold->setFont(UIFont::boldSystemFontOfSize(14));
    // An empty size to fit still measures the single line, so only the weight separates the two
    // widths.
    EXPECT_GT(bold->sizeThatFits({}).width, label->sizeThatFits({}).width);
    auto wrapped = create<UILabel>();
    wrapped->setText("one two three four five six seven eight nine ten");
    // With the default line count this measures one unwrapped line; its height is the unit for the
    // checks below.
    CGSize oneLine = wrapped->sizeThatFits({ 100, 0 });
    wrapped->setNumberOfLines(0);
    CGSize lines = wrapped->sizeThatFits({ 100, 0 });
    EXPECT_LE(lines.width, 100);
    // At 100 points wide the ten words need more than two lines once the line count is unlimited.
    EXPECT_GT(lines.height, 2 * oneLine.height);
    wrapped->setNumberOfLines(2);
    // A limit of two lines caps the height at about two line heights, within half a line.
    EXPECT_NEAR(wrapped->sizeThatFits({ 100, 0 }).height, 2 * oneLine.height, oneLine.height * 0.5);
}

TEST_F(Labels, EmptyAndVeryLongTexts)
{
    auto label = create<UILabel>();
    label->setFrame(CGRectMake(1, 2, 30, 40));
    label->sizeToFit();
    // Empty text measures to zero, and the origin (1, 2) survives the resize.
    EXPECT_EQ(label->frame(), CGRectMake(1, 2, 0, 0));
    // Twenty thousand letters with no spaces form a single word that can only break inside itself.
    std::string longText(20000, 'W');
    label->setText(longText);
    label->sizeToFit();
    EXPECT_GT(label->frame().size.width, 10000);
    label->setNumberOfLines(3);
    // An infinite height limit must not leak into the result; three lines keep the height finite,
    // and 100.01 allows for rounding in the width.
    CGSize wrapped = label->sizeThatFits({ 100, std::numeric_limits<double>::infinity() });
    EXPECT_TRUE(std::isfinite(wrapped.height));
    EXPECT_LE(wrapped.width, 100.01);
    // Unlimited lines wrap the whole word, a few characters to a line.
    label->setNumberOfLines(0);
    wrapped = label->sizeThatFits({ 100, std::numeric_limits<double>::infinity() });
    EXPECT_LE(wrapped.width, 100.01);
    // Breaking the word every few characters gives thousands of lines, hence a height above 20000.
    EXPECT_GT(wrapped.height, 20000.0);
    label->setText("ok");
    label->setNumberOfLines(-3);
    // A negative line count is stored as 0, the unlimited setting.
    EXPECT_EQ(label->numberOfLines(), 0);
    label->setTextAlignment(NSTextAlignment(7));
    // An alignment value outside the enumeration reads back as left.
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentLeft);
    label->setFont(nullptr);
    // Setting a nil font restores the 17-point default instead of leaving the label without one.
    EXPECT_EQ(label->font()->pointSize(), 17);
}

TEST_F(Labels, RenderNodeAndMarquee)
{
    auto label = createWithFrame<UILabel>(CGRectMake(0, 0, 40, 20));
    label->setText("A rather long notification title");
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(12, UIFontWeightMedium));
    // The node is a snapshot: it is read again after each change that should show up in it.
    render::Node node = label->renderNode();
    EXPECT_EQ(node.kind, render::Node::Kind::Label);
    EXPECT_EQ(node.text, "A rather long notification title");
    EXPECT_EQ(node.font, (render::Font { 12, render::FontWeight::Medium }));
    EXPECT_EQ(node.textColor, (render::Color { 1, 1, 1, 1 }));
    EXPECT_EQ(node.alignment, render::TextAlignment::Center);
    EXPECT_FALSE(node.marquee);

    label->setMarqueeEnabled(true);
    label->setMarqueeRunning(true);
    // A marquee keeps the screen animating only while its label is in a window.
    EXPECT_FALSE(platform::screenIsAnimating());
    auto window = createWithFrame<UIWindow>(CGRectMake(0, 0, 100, 100));
    window->addSubview(label.get());
    EXPECT_TRUE(platform::screenIsAnimating());
    label->removeFromSuperview();
    EXPECT_FALSE(platform::screenIsAnimating());
    window->addSubview(label.get());
    EXPECT_TRUE(platform::screenIsAnimating());
    EXPECT_EQ(label->marqueeOffset(), 0);
    advance(0.5);
    // The offset grows linearly: half a second gives 0.5 × marqueeSpeed points.
    EXPECT_DOUBLE_EQ(label->marqueeOffset(), 0.5 * UILabel::marqueeSpeed);
    node = label->renderNode();
    EXPECT_TRUE(node.marquee);
    EXPECT_DOUBLE_EQ(node.marqueeOffset, 0.5 * UILabel::marqueeSpeed);
    // The offset wraps after the text and its gap.
    double cycle = render::marqueeCycleLength(label->text(), label->font()->toRender());
    // Advancing one full cycle adds the cycle length, and wrapping brings the offset back to 0.5 ×
    // marqueeSpeed.
    advance(cycle / UILabel::marqueeSpeed);
    EXPECT_NEAR(label->marqueeOffset(), 0.5 * UILabel::marqueeSpeed, 1e-6);
    label->setMarqueeRunning(false);
    EXPECT_FALSE(platform::screenIsAnimating());
    // Stopping ends the screen animation and resets the offset to zero.
    EXPECT_EQ(label->marqueeOffset(), 0);

    // A text that fits does not scroll.
    label->setText("Hi");
    label->setMarqueeRunning(true);
    advance(1);
    // "Hi" fits the 40-point width, so the running marquee leaves the offset at zero even after a
    // second.
    EXPECT_EQ(label->marqueeOffset(), 0);
    label->setMarqueeRunning(false);

    // Shrinking to fit scales the drawn font, not the model's.
    label->setText("A rather long notification title");
    label->setAdjustsFontSizeToFitWidth(true);
    EXPECT_LT(label->renderNode().font.size, 12);
    EXPECT_EQ(label->font()->pointSize(), 12);
}

class Images : public UIKitTest {
protected:
    // Maps system paths such as "/icons/..." to files on the host for the life of each test.
    TemporaryDeviceRoot device;

    // A 6x4-pixel PNG at a system path.
    void writePNG(const std::string& systemPath)
    {
        // Six by four pixels, all of one opaque colour, so the scale cases below can divide these
        // dimensions.
        render::Framebuffer pixels(render::Screen { 6, 4, 1 });
        pixels.clear({ 1, 0, 0, 1 });
        // Creates the file under the device root first, so hostPath names an existing path before
        // the PNG bytes are written over it.
        device.writeFile(systemPath, "");
        // An ASSERT inside a helper leaves only the helper; the calling test keeps running but is
        // marked failed.
        ASSERT_TRUE(pixels.writePNG(device.hostPath(systemPath)));
    }
};

// Point size is the pixel size divided by the scale from the "@2x"/"@3x" suffix: 6×4 gives 3×2 at
// 2x, 2×(4/3) at 3x and 6×4 with no suffix.
TEST_F(Images, ScaleComesFromTheFileName)
{
    const std::string folder = "/var/LIY/Application Support/Tavrin/Icons/";
    writePNG(folder + "up@2x.png");
    writePNG(folder + "up@3x.png");
    writePNG(folder + "plain.png");
    struct Case {
        std::string name;
        double scale;
        CGSize size;
    };
    const Case cases[] = {
        { "up@2x.png", 2, { 3, 2 } },
        { "up@3x.png", 3, { 2, 4.0 / 3 } },
        { "plain.png", 1, { 6, 4 } },
    };
    for (const auto& c : cases) {
        // Goes through runtime dispatch on the class object, so the selector path gets tested
        // along with the C++ call.
        auto image = rt::send(UIImage::classObject(), UIImage::sel_imageWithContentsOfFile, folder + c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->renderingMode(), UIImageRenderingModeAutomatic);
    }
    // "@2x" in a folder name, not in the file name, leaves the scale at 1.
    EXPECT_EQ(platform::imageScaleForPath("/a@2x.b/c"), 1);
}

TEST_F(Images, MissingAndCorruptFilesGiveNoImage)
{
    device.writeFile("/tmp/bad.png", "not a png at all");
    device.writeFile("/tmp/empty.png", "");
    // Missing, non-PNG, empty, relative and parent-climbing paths all give nil rather than an
    // empty image.
    EXPECT_EQ(UIImage::imageWithContentsOfFile("/tmp/missing.png"), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile("/tmp/bad.png"), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile("/tmp/empty.png"), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile("relative.png"), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile("/../../etc/passwd"), nullptr);
    auto view = UIImageView::initWithImage(nullptr);
    EXPECT_EQ(view->frame(), CGRectZero);
    // With no image the view keeps a zero frame and draws as a plain node.
    EXPECT_EQ(view->renderNode().kind, render::Node::Kind::Plain);
}

TEST_F(Images, TemplateImagesDrawInTheTint)
{
    writePNG("/icons/watch@2x.png");
    auto image = UIImage::imageWithContentsOfFile("/icons/watch@2x.png");
    ASSERT_TRUE(image);
    // Rendering mode 2 produces a separate template image; the original stays non-template.
    auto tinted = rt::send(image.get(), UIImage::sel_imageWithRenderingMode, 2L);
    EXPECT_TRUE(tinted->isTemplate());
    EXPECT_FALSE(image->isTemplate());
    auto view = UIImageView::initWithImage(tinted);
    // The view takes the image's point size: 6×4 pixels at 2x gives 3×2.
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 3, 2));
    view->setContentMode(UIViewContentModeScaleAspectFit);
    view->setTintColor(UIColor::greenColor());
    render::Node node = view->renderNode();
    EXPECT_EQ(node.kind, render::Node::Kind::Image);
    EXPECT_TRUE(node.templateImage);
    EXPECT_EQ(node.imageScale, 2);
    // The node carries the content mode as its raw integer value.
    EXPECT_EQ(node.contentMode, 1);
    EXPECT_EQ(node.tintColor, (render::Color { 0, 1, 0, 1 }));
}

class Backdrops : public UIKitTest { };

TEST_F(Backdrops, SettingsAndAnimatedTransitions)
{
    // Style and graphics quality are read back unchanged; the tests do not depend on what the
    // numbers select.
    auto settings = rt::send(_UIBackdropViewSettings::classObject(), _UIBackdropViewSettings::sel_settingsForStyle_graphicsQuality, 2030L, 100L);
    settings->setBlurRadius(22);
    EXPECT_EQ(settings->style(), 2030);
    EXPECT_EQ(settings->graphicsQuality(), 100);
    auto backdrop = _UIBackdropView::initWithSettings(settings);
    backdrop->setFrame(CGRectMake(0, 0, 60, 20));
    render::Node node = backdrop->renderNode();
    EXPECT_EQ(node.kind, render::Node::Kind::Backdrop);
    EXPECT_EQ(node.backdropStyle, 2030);
    EXPECT_EQ(node.blurRadius, 22);

    auto light = _UIBackdropViewSettings::settingsForStyle(2020, 100);
    light->setBlurRadius(22);
    // The new settings take effect at once, and the old style stays as a single child node that
    // fades out.
    backdrop->transitionToSettings(light);
    EXPECT_EQ(backdrop->settings(), light.get());
    node = backdrop->renderNode();
    EXPECT_EQ(node.backdropStyle, 2020);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0].backdropStyle, 2030);
    EXPECT_EQ(node.children[0].alpha, 1);
    advance(0.15);
    // Halfway through the fade (0.15 s) the old layer is at alpha 0.5; after 0.3 s it is removed.
    EXPECT_NEAR(backdrop->renderNode().children[0].alpha, 0.5, 1e-6);
    advance(0.15);
    EXPECT_TRUE(backdrop->renderNode().children.empty());

    auto fallback = _UIBackdropView::initWithSettings(nullptr);
    // Nil settings fall back to style 2030.
    EXPECT_EQ(fallback->settings()->style(), 2030);
    backdrop->transitionToSettings(nullptr);
    // Transitioning to nil is ignored and keeps the current settings.
    EXPECT_EQ(backdrop->settings(), light.get());
}

}
