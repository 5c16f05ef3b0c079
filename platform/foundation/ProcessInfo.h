#pragma once

// The running process as the system describes it: the OS version it runs on
// and the identifier of its main bundle.
//
// Both come from the environment when the process starts (TAVRIN_OS_VERSION,
// default "14.0"; TAVRIN_BUNDLE_IDENTIFIER) and can be set by the process
// that plays the device. Thread-safe.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string>

class NSProcessInfo : public NSObject {
    RT_DECLARE_CLASS(NSProcessInfo)
public:
    struct OperatingSystemVersion {
        int major { 0 };
        int minor { 0 };
        int patch { 0 };
        auto operator<=>(const OperatingSystemVersion&) const = default;
    };

    static inline const rt::Sel<rt::Object*()> sel_processInfo { "processInfo" };
    static inline const rt::Sel<OperatingSystemVersion()> sel_operatingSystemVersion { "operatingSystemVersion" };
    static inline const rt::Sel<bool(OperatingSystemVersion)> sel_isOperatingSystemAtLeastVersion { "isOperatingSystemAtLeastVersion:" };
    static inline const rt::Sel<std::string()> sel_operatingSystemVersionString { "operatingSystemVersionString" };

    static NSProcessInfo* processInfo();

    OperatingSystemVersion operatingSystemVersion() const;
    // Compared as major, then minor, then patch.
    bool isOperatingSystemAtLeastVersion(OperatingSystemVersion) const;
    std::string operatingSystemVersionString() const;
    int processIdentifier() const;
};

namespace platform {

// Sets the OS version from its text ("14.0", "12.5.1"; missing parts are 0).
// Answers false, changing nothing, for text that is not a version.
bool setOperatingSystemVersion(const std::string&);
std::optional<NSProcessInfo::OperatingSystemVersion> parseOperatingSystemVersion(const std::string&);

void setMainBundleIdentifier(std::string);
std::optional<std::string> mainBundleIdentifier();

}
