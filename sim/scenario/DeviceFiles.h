#pragma once

// The product's files as the device keeps them, at their system paths.

namespace sim {

inline constexpr const char* settingsSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
inline constexpr const char* configSystemPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";

}
