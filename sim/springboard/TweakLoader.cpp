/*
 * Loads shared libraries named by device system paths into the current process and answers which
 * of them loaded. Each path is mapped to the host through the device root before it is opened. The
 * framework goes first when its file exists; then the injection folder's plists are read in sorted
 * name order, and the library beside each one whose filter names a given bundle is loaded. The
 * answer holds the system paths that loaded, in load order.
 */
#include "sim/springboard/TweakLoader.h"

#include "sim/scenario/DeviceFiles.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

namespace sim {

namespace {


// RTLD_NOW resolves every symbol at once, so a missing one fails here and is reported, and
// RTLD_GLOBAL lets libraries loaded later bind to this one's symbols.
bool load(const std::string& systemPath)
{
    auto hostPath = platform::devicePath(systemPath);
    if (!hostPath) {
        std::fprintf(stderr, "springboard: refused to load %s: outside the device\n", systemPath.c_str());
        return false;
    }
    if (!dlopen(hostPath->c_str(), RTLD_NOW | RTLD_GLOBAL)) {
        const char* message = dlerror();
        std::fprintf(stderr, "springboard: cannot load %s: %s\n", systemPath.c_str(), message ? message : "unknown error");
        return false;
    }
    return true;
}

// Any one string entry of Filter.Bundles naming any given identifier is enough; non-string entries
// are passed over, and a configuration with no Filter dictionary or no Bundles never matches.
bool filterMatches(const Dictionary& configuration, const std::vector<std::string>& bundleIdentifiers)
{
    const Value& filter = configuration.count("Filter") ? configuration.at("Filter") : Value();
    if (!filter.isDictionary() || !filter.asDictionary().count("Bundles"))
        return false;
    const Value& bundles = filter.asDictionary().at("Bundles");
    for (const auto& bundle : bundles.asArray()) {
        if (bundle.isString() && std::find(bundleIdentifiers.begin(), bundleIdentifiers.end(), bundle.asString()) != bundleIdentifiers.end())
            return true;
    }
    return false;
}

}

std::vector<std::string> loadInjectedLibraries(const std::string& bundleIdentifier)
{
    return loadInjectedLibraries(std::vector<std::string> { bundleIdentifier });
}

std::vector<std::string> loadInjectedLibraries(const std::vector<std::string>& bundleIdentifiers)
{
    std::vector<std::string> loaded;
    if (auto framework = platform::devicePath(frameworkSystemPath); framework && std::filesystem::exists(*framework)) {
        if (load(frameworkSystemPath))
            loaded.push_back(frameworkSystemPath);
    }

    auto folder = platform::devicePath(injectionSystemFolder);
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(*folder, error))
        return loaded;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        if (entry.path().extension() == ".plist")
            names.push_back(entry.path().stem().string());
    }
    // Sorted byte-wise so the load order does not hang on directory order; an upper-case "B" comes
    // before "a".
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::string configurationPath = std::string(injectionSystemFolder) + "/" + name + ".plist";
        if (!filterMatches(platform::readDictionary(configurationPath), bundleIdentifiers))
            continue;
        std::string library = std::string(injectionSystemFolder) + "/" + name + ".so";
        if (load(library))
            loaded.push_back(library);
    }
    return loaded;
}

}
