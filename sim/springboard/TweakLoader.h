#pragma once

// Loads the libraries that the device's loader configuration injects into a
// process, the way the system's tweak injector does:
//
// - first the module framework, "/var/LIY/Frameworks/TavrinFramework.framework/
//   TavrinFramework", made global, so that every library that depends on the
//   framework by its name resolves to that one file;
// - then, for every "/var/LIY/TweakInject/<Name>.plist" (in name order)
//   whose Filter.Bundles array holds the process's bundle identifier, the
//   library "<Name>.so" beside it.
//
// A library that cannot be loaded is reported on standard error and skipped.

#include <string>
#include <vector>

namespace sim {

// Answers the system paths of the libraries loaded.
std::vector<std::string> loadInjectedLibraries(const std::string& bundleIdentifier);

}
