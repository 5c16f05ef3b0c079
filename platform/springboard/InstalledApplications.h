#pragma once

// The applications installed on the device: the icons of the home screen.
//
// Each has a bundle identifier, the name shown under its icon, the style its
// own status bar asks for (1 light content over a dark application, 3 dark
// content over a light one) and the colour of its icon and of its screen.
// This table is the one place they are written: the home screen lays its
// icons out from it, SpringBoard launches from it, banners and the settings
// pane take names and icons from it.

#include "platform/runtime/NSObject.h"

#include <span>
#include <string_view>

class UIImage;

namespace platform {

// The status-bar styles applications ask for.
enum StatusBarStyle : long {
    StatusBarStyleDefault = 0,
    StatusBarStyleLightContent = 1,
    StatusBarStyleDarkContent = 3,
};

struct InstalledApplication {
    std::string_view bundleIdentifier;
    std::string_view displayName;
    long statusBarStyle;
    // Icon colour.
    double red, green, blue;
    // Shown in the dock rather than the grid.
    bool inDock;
};

// In home-screen order: the grid, then the dock.
std::span<const InstalledApplication> installedApplications();
// Null for an identifier that is not installed.
const InstalledApplication* installedApplication(std::string_view bundleIdentifier);
// A rounded square of the application's colour, 60 points at the screen's
// scale; null for an identifier that is not installed.
rt::Ref<UIImage> applicationIcon(std::string_view bundleIdentifier);

}
