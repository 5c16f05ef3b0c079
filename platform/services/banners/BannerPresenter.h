#pragma once

// The device's notification presenter. A notification arrives either as a
// banner at the top of the screen (a short-look view in the banner window's
// hierarchy: a transition view four levels above it from iOS 14.0, the
// banner window seven levels above it on every version) or, while the user
// looks at the notification list, as a short-look view in the list. A banner
// goes away by itself after a while unless its long look is opened.
// Main thread only.

#include <optional>
#include <string>
#include <vector>

class NCNotificationShortLookView;

namespace platform::banners {

// Seconds a banner stays on screen.
inline constexpr double bannerDuration = 6.0;

struct NotificationRequest {
    std::string bundleIdentifier {};
    // The title of the short look: the application's display name unless given.
    std::optional<std::string> appName {};
    std::optional<std::string> title {};
    std::optional<std::string> message {};
    // An image name for the icon; "none" for no icon; unset: the application's icon.
    std::optional<std::string> iconName {};
    // Generated when unset.
    std::optional<std::string> identifier {};
    bool inList { false };
};

struct BannerState {
    std::string identifier;
    // The system banner (the view four levels above the short look) is hidden.
    bool hidden { false };
    bool expanded { false };
    bool onScreen { false };
};

// Presents a notification; answers its short-look view.
NCNotificationShortLookView* present(const NotificationRequest&);
// The banners presented since the device started, in arrival order (list
// entries are not banners).
std::vector<BannerState> banners();

}
