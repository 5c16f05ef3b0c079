/*
 * Builds the render roots of the visible windows and draws them. On the panel surface, each
 * window's node is turned by the screen's interface orientation, mapping it from the interface's
 * bounds onto the panel's portrait size. The interface surface draws the roots unturned; the PNG
 * and pixel writers use it at the interface's bounds and scale.
 */
#include "ScreenRenderer.h"

#include "platform/render/Render.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Panel takes the orientation turn; Interface never does.
enum class Surface { Panel, Interface };

// Exact quarter turns: a turn drawn with a rounded sine would not land on
// whole pixels.
struct QuarterTurn {
    double cos { 1 };
    double sin { 0 };
};

QuarterTurn quarterTurn(long orientation)
{
    // Orientation 2 gives a half turn, 3 and 4 give quarter turns of opposite sense, and any other
    // value gives no turn.
    switch (orientation) {
    case 2:
        return { -1, 0 };
    case 3:
        return { 0, 1 };
    case 4:
        return { 0, -1 };
    default:
        return {};
    }
}

// Moves a window's node from the interface's screen onto the panel: its
// centre turns about the screen's centre, and the turn joins its transform.
void turnOntoPanel(render::Node& node, QuarterTurn turn, CGSize interface, CGSize panel)
{
    auto rotate = [&](double x, double y) { return CGPoint { turn.cos * x - turn.sin * y, turn.sin * x + turn.cos * y }; };
    // Example: interface 200 by 100, panel 100 by 200, turn (0, 1). Centre (150, 50) is 50 right
    // of the middle, turns to 50 below it, and lands at (50, 150).
    CGPoint centre = rotate(node.centerX - interface.width / 2, node.centerY - interface.height / 2);
    node.centerX = panel.width / 2 + centre.x;
    node.centerY = panel.height / 2 + centre.y;
    const render::Affine t = node.transform;
    // Rotating both columns and the offset applies the turn after the node's own transform.
    CGPoint column1 = rotate(t.a, t.b);
    CGPoint column2 = rotate(t.c, t.d);
    CGPoint offset = rotate(t.tx, t.ty);
    node.transform = { column1.x, column1.y, column2.x, column2.y, offset.x, offset.y };
}

std::vector<render::Node> roots(Surface surface)
{
    UIScreen* screen = UIScreen::mainScreen();
    const long orientation = surface == Surface::Panel ? screen->interfaceOrientation() : 1;
    const QuarterTurn turn = quarterTurn(orientation);
    // Only orientations 2 to 4 turn; orientation 1 and any other value are drawn as laid out.
    const bool turned = orientation >= 2 && orientation <= 4;
    std::vector<render::Node> roots;
    for (UIWindow* window : UIWindow::visibleWindows()) {
        roots.push_back(window->renderNode());
        if (turned)
            turnOntoPanel(roots.back(), turn, screen->bounds().size, screen->portraitSize());
    }
    return roots;
}

void draw(render::Framebuffer& framebuffer, Surface surface)
{
    framebuffer.drawFrame(roots(surface));
}

}

void renderScreen(render::Framebuffer& framebuffer)
{
    draw(framebuffer, Surface::Panel);
}

std::vector<render::Node> panelRoots()
{
    return roots(Surface::Panel);
}

bool writeScreenPNG(const std::string& hostPath)
{
    UIScreen* screen = UIScreen::mainScreen();
    // Sized to the interface bounds, so captures never include the orientation turn.
    render::Framebuffer framebuffer(render::Screen { screen->bounds().size.width, screen->bounds().size.height, screen->scale() });
    draw(framebuffer, Surface::Interface);
    return framebuffer.writePNG(hostPath);
}

bool writeScreenPixels(const std::string& hostPath)
{
    UIScreen* screen = UIScreen::mainScreen();
    render::Framebuffer framebuffer(render::Screen { screen->bounds().size.width, screen->bounds().size.height, screen->scale() });
    draw(framebuffer, Surface::Interface);
    return framebuffer.writePixels(hostPath);
}

double interfaceAngle(long orientation)
{
    // In radians, the same turns quarterTurn gives: 3 is +pi/2, matching its sine of 1.
    switch (orientation) {
    case 2:
        return std::numbers::pi;
    case 3:
        return std::numbers::pi / 2;
    case 4:
        return -std::numbers::pi / 2;
    default:
        return 0;
    }
}

}
