/*
 * Renders the platform screen into a framebuffer and checks pixel colours. The checks cover window
 * order by level and visibility, presentation values in the middle of an animation, alpha, hiding,
 * a destOut compositing filter, the render node built from a view's layer, and PNG output. A
 * second fixture turns the screen with orientation 3 and checks that the interface bounds turn
 * while the panel stays portrait. Each pixel read re-renders the whole screen, so it reflects the
 * state at the moment of the call.
 */
#include "UIKitTestSupport.h"

#include "platform/render/Render.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <cstdio>
#include <filesystem>

namespace {

using tavrin::test::UIKitTest;

// Fixture that renders the screen on demand and compares colours with a tolerance.
class ScreenRendering : public UIKitTest {
protected:
    // The screen is 100 by 100 at scale 1, so pixel coordinates match points one to one.
    render::Framebuffer framebuffer { render::Screen { 100, 100, 1 } };

    // Renders the current state before every read, so a pixel never comes from an earlier frame.
    render::Color pixel(double x, double y)
    {
        platform::renderScreen(framebuffer);
        return framebuffer.pixelAt(x, y);
    }
    // Each channel may differ by 0.02, so blended values such as the half-alpha grey need not
    // match exactly.
    static void expectColor(render::Color actual, render::Color expected)
    {
        EXPECT_NEAR(actual.r, expected.r, 0.02);
        EXPECT_NEAR(actual.g, expected.g, 0.02);
        EXPECT_NEAR(actual.b, expected.b, 0.02);
        EXPECT_NEAR(actual.a, expected.a, 0.02);
    }
};

TEST_F(ScreenRendering, WindowsDrawInLevelOrderWhenVisible)
{
    auto low = createWithFrame<UIWindow>(CGRectMake(0, 0, 100, 100));
    auto high = createWithFrame<UIWindow>(CGRectMake(0, 0, 50, 50));
    low->setBackgroundColor(UIColor::redColor());
    high->setBackgroundColor(UIColor::blueColor());
    high->setWindowLevel(UIWindowLevelStatusBar);
    // Both windows start hidden, so nothing is drawn and the pixel shows the cleared screen,
    // opaque black.
    expectColor(pixel(10, 10), { 0, 0, 0, 1 });
    high->setHidden(false);
    low->setHidden(false);
    // The status-bar level window draws above the lower one where they overlap, even though it was
    // shown first. Outside its 50 by 50 frame the red window shows.
    expectColor(pixel(10, 10), { 0, 0, 1, 1 });
    expectColor(pixel(70, 70), { 1, 0, 0, 1 });
    high->setHidden(true);
    // Hiding the upper window uncovers the red one beneath it.
    expectColor(pixel(10, 10), { 1, 0, 0, 1 });
}

TEST_F(ScreenRendering, DrawsPresentationValues)
{
    auto window = makeWindow(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::blackColor());
    auto view = createWithFrame<UIView>(CGRectMake(0, 0, 20, 20));
    view->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(view);
    // A linear one-second animation moves the view from x 0 to x 80. Rendering uses the
    // presentation value, not the model frame, which is already at the end.
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setFrame(CGRectMake(80, 0, 20, 20)); }, nullptr);
    // At time 0 the view still covers x 0 to 20, so x 90 shows the black window.
    expectColor(pixel(10, 10), { 1, 1, 1, 1 });
    expectColor(pixel(90, 10), { 0, 0, 0, 1 });
    // Half way through, the view covers x 40 to 60, so x 50 is white and x 10 is black again.
    advance(0.5);
    expectColor(pixel(50, 10), { 1, 1, 1, 1 });
    expectColor(pixel(10, 10), { 0, 0, 0, 1 });
    advance(0.5);
    expectColor(pixel(90, 10), { 1, 1, 1, 1 });

    // Alpha, hidden and an erasing view.
    view->setAlpha(0.5);
    // White at half alpha over black blends to 0.5 grey.
    expectColor(pixel(90, 10), { 0.5, 0.5, 0.5, 1 });
    view->setHidden(true);
    expectColor(pixel(90, 10), { 0, 0, 0, 1 });
    view->setHidden(false);
    view->setAlpha(1);
    // The erased area shows what lies beneath the window: the cleared screen.
    window->setBackgroundColor(UIColor::redColor());
    // destOut removes what lies under the view inside its frame, here the window's red at x 80 to
    // 100, leaving the black cleared screen; outside the frame, red remains.
    view->layer()->setCompositingFilter(std::string("destOut"));
    expectColor(pixel(90, 10), { 0, 0, 0, 1 });
    expectColor(pixel(50, 10), { 1, 0, 0, 1 });
}

TEST_F(ScreenRendering, RenderNodeMirrorsTheLayer)
{
    auto view = createWithFrame<UIView>(CGRectMake(10, 20, 30, 40));
    view->layer()->setCornerRadius(5);
    view->layer()->setCornerCurve("continuous");
    view->layer()->setBorderWidth(2);
    view->layer()->setBorderColor(UIColor::redColor());
    view->setClipsToBounds(true);
    view->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    auto hidden = createWithFrame<UIView>(CGRectZero);
    hidden->setHidden(true);
    auto shown = createWithFrame<UIView>(CGRectZero);
    view->addSubview(hidden);
    view->addSubview(shown);
    // Frame 10,20,30,40 gives bounds 0,0,30,40 and centre 10 + 15 = 25, 20 + 20 = 40. The scale
    // transform is carried separately and leaves bounds and centre unchanged.
    render::Node node = view->renderNode();
    EXPECT_EQ(node.bounds, (render::Rect { 0, 0, 30, 40 }));
    EXPECT_EQ(node.centerX, 25);
    EXPECT_EQ(node.centerY, 40);
    EXPECT_EQ(node.transform, (render::Affine { 0.5, 0, 0, 0.5, 0, 0 }));
    EXPECT_EQ(node.cornerRadius, 5);
    EXPECT_TRUE(node.continuousCorners);
    EXPECT_TRUE(node.clipsToBounds);
    EXPECT_EQ(node.borderWidth, 2);
    EXPECT_EQ(node.borderColor, (render::Color { 1, 0, 0, 1 }));
    // No background colour was set, so the optional is empty.
    EXPECT_FALSE(node.backgroundColor);
    // The hidden subview is left out, so only the shown one becomes a child.
    EXPECT_EQ(node.children.size(), 1u);
}

TEST_F(ScreenRendering, WritesAPNGOfTheScreen)
{
    makeWindow()->setBackgroundColor(UIColor::greenColor());
    std::string path = (std::filesystem::temp_directory_path() / "tavrin-uikit-screen.png").string();
    ASSERT_TRUE(platform::writeScreenPNG(path));
    auto image = render::loadPNG(path);
    ASSERT_TRUE(image);
    // The default screen is 390 by 844 points at scale 3, so the picture is 1170 by 2532 pixels.
    EXPECT_EQ(render::imageSize(*image), (render::Size { 390 * 3, 844 * 3 }));
    std::filesystem::remove(path);
}

}

namespace {

// The interface turned to landscape right: windows live in the turned
// screen, the panel stays portrait with the interface drawn a quarter turn
// clockwise on it, and a picture is the turned screen as a person sees it.
class TurnedScreenRendering : public UIKitTest {
protected:
    // Shrinks the screen to 100 by 200 at scale 1 and turns it with orientation 3 for every test
    // in this fixture.
    void SetUp() override
    {
        UIKitTest::SetUp();
        platform::configureScreen(100, 200, 1);
        platform::setScreenOrientation(3);
    }
    void TearDown() override
    {
        // Puts back orientation 1 and the default 390 by 844 at scale 3 before the base teardown,
        // so later tests see the usual screen.
        platform::setScreenOrientation(1);
        platform::configureScreen(390, 844, 3);
        UIKitTest::TearDown();
    }
};

TEST_F(TurnedScreenRendering, BoundsFollowTheInterfaceAndThePanelStaysPortrait)
{
    // Interface bounds swap width and height, while portraitSize and nativeBounds keep the panel's
    // 100 by 200.
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(UIScreen::mainScreen()->portraitSize(), (CGSize { 100, 200 }));
    EXPECT_EQ(UIScreen::mainScreen()->nativeBounds(), CGRectMake(0, 0, 100, 200));

    auto window = makeWindow(UIScreen::mainScreen()->bounds());
    window->setBackgroundColor(UIColor::blackColor());
    auto corner = createWithFrame<UIView>(CGRectMake(0, 0, 20, 10));
    corner->setBackgroundColor(UIColor::redColor());
    window->addSubview(corner.get());

    // The interface's top left corner lies at the panel's top right.
    render::Framebuffer panel { render::Screen { 100, 200, 1 } };
    platform::renderScreen(panel);
    // A clockwise quarter turn maps interface point (x, y) to panel point (100 - y, x). The red 20
    // by 10 corner therefore covers panel x 90 to 100 and y 0 to 20, so (95,10) is red and (5,10)
    // and (95,30) are black.
    EXPECT_EQ(panel.pixelAt(95, 10), (render::Color { 1, 0, 0, 1 }));
    EXPECT_EQ(panel.pixelAt(5, 10), (render::Color { 0, 0, 0, 1 }));
    EXPECT_EQ(panel.pixelAt(95, 30), (render::Color { 0, 0, 0, 1 }));

    std::string path = (std::filesystem::temp_directory_path() / "tavrin-uikit-turned.png").string();
    ASSERT_TRUE(platform::writeScreenPNG(path));
    auto image = render::loadPNG(path);
    ASSERT_TRUE(image);
    // The PNG shows the turned screen as seen, 200 by 100, not the portrait panel.
    EXPECT_EQ(render::imageSize(*image), (render::Size { 200, 100 }));
    std::filesystem::remove(path);
}

}
