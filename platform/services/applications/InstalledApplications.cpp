/*
 * Keeps a fixed list of installed applications, looks them up by bundle identifier and gives each
 * known one a named image as its icon. At static initialisation it registers a launch method on
 * UIApplication that accepts only listed identifiers and records them, in order, in a
 * mutex-guarded list read by launchedApplications and emptied by forgetLaunches.
 */
#include "InstalledApplications.h"

#include "NamedImages.h"

#include "platform/runtime/Message.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIImage.h"

#include <mutex>

namespace platform::applications {

namespace {

std::mutex s_mutex;
std::vector<std::string> s_launched;

}

const std::vector<InstalledApplication>& installedApplications()
{
    // Built once, on the first call, by thread-safe static initialisation.
    static const std::vector<InstalledApplication> applications {
        { "com.apple.mobilesafari", "Safari" },
        { "com.apple.camera", "Camera" },
        { "com.apple.mobilecal", "Calendar" },
        { "com.apple.Preferences", "Settings" },
        { "com.apple.tv", "TV" },
        { "com.apple.MobileSMS", "Messages" },
        { "com.apple.mobilemail", "Mail" },
        { "com.apple.reminders", "Reminders" },
    };
    return applications;
}

std::optional<InstalledApplication> installedApplication(const std::string& bundleIdentifier)
{
    // Linear scan of the eight entries; the first match is returned by value.
    for (const auto& application : installedApplications()) {
        if (application.bundleIdentifier == bundleIdentifier)
            return application;
    }
    return std::nullopt;
}

rt::Ref<UIImage> iconForApplication(const std::string& bundleIdentifier)
{
    // Unlisted identifiers get null here, because named() would draw an image for any non-empty
    // name.
    if (!installedApplication(bundleIdentifier))
        return nullptr;
    return images::named(bundleIdentifier);
}

namespace {

// Set up with the library's other static objects, after the selector.
[[maybe_unused]] const bool s_launchMethodAdded = rt::addMethod(UIApplication::classObject(), sel_launchApplicationWithIdentifier_suspended, [](rt::Object*, rt::SEL, std::string identifier, bool suspended) {
        // Unlisted identifiers answer false and leave the launch list unchanged.
        if (!installedApplication(identifier))
            return false;
        recordLaunch(identifier, suspended);
        return true;
    });

}

void recordLaunch(const std::string& bundleIdentifier, bool)
{
    std::lock_guard lock(s_mutex);
    s_launched.push_back(bundleIdentifier);
}

std::vector<std::string> launchedApplications()
{
    std::lock_guard lock(s_mutex);
    // Returns a copy, so callers read it after the lock is released.
    return s_launched;
}

void forgetLaunches()
{
    std::lock_guard lock(s_mutex);
    s_launched.clear();
}

}
