#pragma once

// Loads the libraries that the device's loader configuration injects into a
// process, the way the system's tweak injector does:
//
// - first the module framework, "/var/LIY/Frameworks/TavrinFramework.framework/
//   TavrinFramework", made global, so that every library that depends on the
//   framework by its name resolves to that one file;
// - then, for every "/var/LIY/TweakInject/<Name>.plist" (in name order)
//   whose Filter.Bundles array holds a bundle identifier of the process, the
//   library "<Name>.so" beside it.
//
// A library that cannot be loaded is reported on standard error and skipped.

#include <string>
#include <vector>

namespace sim {

// Answers the system paths of the libraries loaded.
std::vector<std::string> loadInjectedLibraries(const std::string& bundleIdentifier);
// The same for a process that holds several bundles (an application holds
// its own and UIKit's, "com.apple.UIKit"): a filter naming any of them matches.
std::vector<std::string> loadInjectedLibraries(const std::vector<std::string>& bundleIdentifiers);

}
