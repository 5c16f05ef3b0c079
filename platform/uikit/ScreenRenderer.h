#pragma once

// Draws the screen: every visible window in level order, from presentation
// values at the current time of the run loop's clock.

#include "platform/uikit/Forward.h"

#include <string>

namespace platform {

// Clears to black, then draws each visible window.
void renderScreen(render::Framebuffer&);
// Renders the main screen at its scale into a PNG on the host.
bool writeScreenPNG(const std::string& hostPath);

}
