#pragma once

// How the Settings app finds the settings panes that packages install.
//
// A package installs its pane bundle as
// "/var/jb/Library/PreferenceBundles/<name>.bundle" and an entry, a property
// list in "/var/jb/Library/PreferenceLoader/Preferences/", whose dictionary
// under "entry" names the bundle ("bundle"), the pane's controller class
// ("detail", else the bundle's principal class) and the label of its row in
// the Settings app ("label"). Entries that lack a bundle or a label, or
// whose bundle name could lead out of the bundles' folder, are skipped.

#include "platform/runtime/NSObject.h"

#include <string>
#include <vector>

class UIViewController;

namespace platform {

struct PreferenceEntry {
    std::string label;
    std::string bundlePath;
    std::string controllerClass;
};

inline constexpr const char* preferenceEntriesFolder = "/var/jb/Library/PreferenceLoader/Preferences";
inline constexpr const char* preferenceBundlesFolder = "/var/jb/Library/PreferenceBundles";

// The installed entries, by label.
std::vector<PreferenceEntry> preferenceEntries();
// Loads the entry's bundle and creates its pane controller, handing it its
// bundle; null when the bundle does not load or names no controller class.
rt::Ref<UIViewController> loadPreferencePane(const PreferenceEntry&);

}
