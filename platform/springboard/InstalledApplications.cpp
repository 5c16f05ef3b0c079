/*
 * Holds the device's fixed table of installed applications and draws each one's icon on demand.
 * Lookups search the table by bundle identifier, and applicationIcon rasterises a rounded square
 * of the application's colour at the main screen's scale into an RGBA buffer.
 */
#include "platform/springboard/InstalledApplications.h"

#include "platform/render/Image.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr long light = StatusBarStyleLightContent;
constexpr long dark = StatusBarStyleDarkContent;

// Each row is bundle identifier, display name, status-bar style, icon red, green and blue, and
// whether it sits in the dock; the home screen keeps this order, and the four dock entries come
// last.
constexpr std::array<InstalledApplication, 24> s_applications { {
    { "com.apple.facetime", "FaceTime", dark, 0.20, 0.78, 0.35, false },
    { "com.apple.mobilecal", "Calendar", dark, 0.98, 0.98, 0.98, false },
    { "com.apple.mobileslideshow", "Photos", dark, 0.98, 0.80, 0.20, false },
    { "com.apple.camera", "Camera", light, 0.55, 0.55, 0.58, false },
    { "com.apple.mobilemail", "Mail", dark, 0.10, 0.55, 0.98, false },
    { "com.apple.mobiletimer", "Clock", light, 0.08, 0.08, 0.08, false },
    { "com.apple.Maps", "Maps", dark, 0.45, 0.80, 0.45, false },
    { "com.apple.weather", "Weather", light, 0.25, 0.60, 0.95, false },
    { "com.apple.reminders", "Reminders", dark, 0.95, 0.95, 0.95, false },
    { "com.apple.mobilenotes", "Notes", dark, 0.99, 0.85, 0.30, false },
    { "com.apple.stocks", "Stocks", light, 0.10, 0.10, 0.12, false },
    { "com.apple.iBooks", "Books", dark, 0.98, 0.55, 0.10, false },
    { "com.apple.AppStore", "App Store", dark, 0.10, 0.60, 0.98, false },
    { "com.apple.podcasts", "Podcasts", dark, 0.60, 0.30, 0.90, false },
    { "com.apple.tv", "TV", light, 0.12, 0.12, 0.14, false },
    { "com.apple.Health", "Health", dark, 0.98, 0.98, 0.98, false },
    { "com.apple.Home", "Home", dark, 0.98, 0.60, 0.15, false },
    { "com.apple.Passbook", "Wallet", light, 0.10, 0.10, 0.10, false },
    { "com.apple.Preferences", "Settings", dark, 0.55, 0.56, 0.60, false },
    { "com.apple.DocumentsApp", "Files", dark, 0.20, 0.55, 0.95, false },
    { "com.apple.mobilephone", "Phone", dark, 0.25, 0.82, 0.35, true },
    { "com.apple.mobilesafari", "Safari", dark, 0.15, 0.55, 0.98, true },
    { "com.apple.MobileSMS", "Messages", dark, 0.28, 0.85, 0.38, true },
    { "com.apple.Music", "Music", dark, 0.98, 0.25, 0.35, true },
} };

constexpr double iconPoints = 60;
// The corner radius of an icon, as a fraction of its side.
constexpr double iconCornerFraction = 0.225;

}

std::span<const InstalledApplication> installedApplications()
{
    return s_applications;
}

// A linear search over the 24 rows; the first match wins.
const InstalledApplication* installedApplication(std::string_view bundleIdentifier)
{
    for (const auto& application : s_applications) {
        if (application.bundleIdentifier == bundleIdentifier)
            return &application;
    }
    return nullptr;
}

rt::Ref<UIImage> applicationIcon(std::string_view bundleIdentifier)
{
    const InstalledApplication* application = installedApplication(bundleIdentifier);
    if (!application)
        return nullptr;
    double scale = UIScreen::mainScreen()->scale();
    // A scale that is zero, negative or NaN falls back to 1.
    if (!(scale > 0))
        scale = 1;
    // At scale 3 the icon is 180 pixels a side with a corner radius of 40.5 pixels.
    int side = int(std::lround(iconPoints * scale));
    double radius = side * iconCornerFraction;
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
    auto channel = [](double value) { return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Distance outside the rounded square's corner circle, if any.
            double cx = std::clamp(x + 0.5, radius, side - radius);
            double cy = std::clamp(y + 0.5, radius, side - radius);
            double outside = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
            // Coverage falls from 1 to 0 across one pixel around the edge, which smooths the
            // corners.
            double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
            uint8_t* pixel = &rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
            pixel[0] = channel(application->red);
            pixel[1] = channel(application->green);
            pixel[2] = channel(application->blue);
            // Every pixel keeps the full colour; only alpha carries the shape.
            pixel[3] = channel(coverage);
        }
    }
    // Passing the scale makes the image 60 points a side whatever its pixel size.
    return UIImage::imageWithRenderImage(render::imageFromRGBA(side, side, rgba.data()), scale);
}

}
