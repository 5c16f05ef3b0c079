#pragma once

// Draws the screen: every visible window in level order, from presentation
// values at the current time of the run loop's clock.
//
// Windows live in the screen's coordinates as the interface sees them
// (UIScreen bounds, landscape when the interface is turned). The panel
// stays portrait: drawn onto the panel, each window is turned by the
// interface orientation, so that a person holding the device turned reads
// it upright. A picture (snapshot) is the screen as the person sees it.

#include "platform/uikit/Forward.h"

#include <string>
#include <vector>

namespace platform {

// Clears to black, then draws each visible window onto the portrait panel
// (a framebuffer of UIScreen's portraitSize).
void renderScreen(render::Framebuffer&);
// The visible windows' render trees as renderScreen draws them onto the
// panel, bottom first (Framebuffer::drawFrame and redrawFrame take them).
std::vector<render::Node> panelRoots();
// Renders the screen as the person sees it (UIScreen's bounds, at its scale)
// into a PNG on the host.
bool writeScreenPNG(const std::string& hostPath);
// The same picture as uncompressed pixels (render::Framebuffer::writePixels),
// for another process of the device to show at once.
bool writeScreenPixels(const std::string& hostPath);

// The angle at which the interface is drawn on the portrait panel for an
// interface orientation: 0 portrait, pi upside down, pi/2 landscape right,
// -pi/2 landscape left.
double interfaceAngle(long orientation);

}
