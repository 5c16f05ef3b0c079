#include "ScreenRenderer.h"

#include "platform/render/Render.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

namespace platform {

void renderScreen(render::Framebuffer& framebuffer)
{
    framebuffer.clear();
    for (UIWindow* window : UIWindow::visibleWindows())
        framebuffer.draw(window->renderNode());
}

bool writeScreenPNG(const std::string& hostPath)
{
    UIScreen* screen = UIScreen::mainScreen();
    render::Framebuffer framebuffer(render::Screen { screen->bounds().size.width, screen->bounds().size.height, screen->scale() });
    renderScreen(framebuffer);
    return framebuffer.writePNG(hostPath);
}

}
