#include "ScreenRenderer.h"

#include "platform/render/Render.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

namespace platform {

void renderScreen(render::Framebuffer& framebuffer)
{
    bool first = true;
    for (UIWindow* window : UIWindow::visibleWindows()) {
        render::Node root = window->renderNode();
        if (first)
            framebuffer.drawFirst(root);
        else
            framebuffer.draw(root);
        first = false;
    }
    if (first)
        framebuffer.clear();
}

bool writeScreenPNG(const std::string& hostPath)
{
    UIScreen* screen = UIScreen::mainScreen();
    render::Framebuffer framebuffer(render::Screen { screen->bounds().size.width, screen->bounds().size.height, screen->scale() });
    renderScreen(framebuffer);
    return framebuffer.writePNG(hostPath);
}

}
