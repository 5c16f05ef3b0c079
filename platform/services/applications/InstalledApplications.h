#pragma once

// The applications installed on the device, as the notification banners and
// the launch path need them: bundle identifier, display name and icon. The
// device records each launch request it receives, in order.

#include "platform/runtime/Selector.h"
#include "platform/runtime/Ref.h"

#include <optional>
#include <string>
#include <vector>

class UIImage;

// UIApplication's request to open an application (added to UIApplication
// when this library loads): answers whether the application is installed.
inline const rt::Sel<bool(std::string, bool)> sel_launchApplicationWithIdentifier_suspended { "launchApplicationWithIdentifier:suspended:" };

namespace platform::applications {

struct InstalledApplication {
    std::string bundleIdentifier;
    std::string displayName;
};

const std::vector<InstalledApplication>& installedApplications();
std::optional<InstalledApplication> installedApplication(const std::string& bundleIdentifier);
// The icon of an installed application (a named image), or null.
rt::Ref<UIImage> iconForApplication(const std::string& bundleIdentifier);

// SpringBoard opens an application: recorded here, in order.
void recordLaunch(const std::string& bundleIdentifier, bool suspended);
std::vector<std::string> launchedApplications();
void forgetLaunches();

}
