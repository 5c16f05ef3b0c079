/*
 * Scans a modules folder on the device and turns each enabled bundle folder that has a bundle
 * identifier into a metadata object, keyed by that identifier. repositoryWithModulesFolder does
 * all the reading at once: it lists the folder, sorts the bundle names, reads the settings file
 * and each Info.plist, and fills the map. After that the accessors only copy from the map. Because
 * the map is ordered, allIdentifiers reports identifiers sorted, whatever order the folder lists
 * them in.
 */
#include "TavrinModuleRepository.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

RT_DEFINE_CLASS(TavrinModuleRepository, NSObject)
{
    rt::addMethod(meta, sel_repositoryWithDefaults, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(repositoryWithDefaults());
    }, "@@:");
    rt::addMethod(cls, sel_allIdentifiers, &TavrinModuleRepository::allIdentifiers, "@@:");
    rt::addMethod(cls, sel_moduleMetadataByIdentifier, &TavrinModuleRepository::moduleMetadataByIdentifier, "@@:");
}

namespace {

// The enable switches live in the host's settings file, under the module
// identifier as key.
constexpr const char* settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

constexpr std::string_view bundleSuffix = ".bundle";

// Two modules answer to the pane's own switch for their feature rather than
// to a switch of their identifier.
std::string enableKey(const std::string& identifier)
{
    if (identifier == "com.hollowmere.Tavrin.DevicePill")
        return "enableDevices";
    if (identifier == "com.hollowmere.Tavrin.NotificationPill")
        return "enableNotifications";
    return identifier;
}

bool isEnabled(const Dictionary& settings, const std::string& identifier)
{
    const Value& value = platform::valueForKey(settings, enableKey(identifier));
    // A switch that is absent, or is neither a number nor a string, counts as on, so a module
    // stays enabled until a false value is stored.
    if (!value.isNumber() && !value.isString())
        return true;
    return value.boolValue();
}

// A file URL of a system path, with everything outside the characters a URL
// path may hold percent-encoded.
std::string fileURL(const std::string& path)
{
    // Every other byte becomes "%" and two upper-case hex digits: a space (0x20) becomes "%20",
    // and each byte of a multi-byte UTF-8 character is encoded on its own.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || std::string_view("-._~/!$&'()*+,;=:@").find(char(c)) != std::string_view::npos;
        if (plain) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

}

rt::Ref<TavrinModuleRepository> TavrinModuleRepository::repositoryWithDefaults()
{
    return repositoryWithModulesFolder(defaultModulesFolder);
}

rt::Ref<TavrinModuleRepository> TavrinModuleRepository::repositoryWithModulesFolder(const std::string& systemPath)
{
    auto repository = rt::make<TavrinModuleRepository>();
    auto folder = platform::normalizeSystemPath(systemPath);
    // A path that does not normalize, or has no place on the device, gives an empty repository
    // rather than a failure.
    auto hostFolder = folder ? platform::devicePath(*folder) : std::nullopt;
    if (!hostFolder)
        return repository;

    std::vector<std::string> bundleNames;
    std::error_code error;
    // A read error ends the listing early and keeps the names found so far.
    for (std::filesystem::directory_iterator it(*hostFolder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // The length check rejects a folder named only ".bundle", and entries that are not
        // directories are skipped.
        if (name.size() > bundleSuffix.size() && name.ends_with(bundleSuffix) && it->is_directory(error))
            bundleNames.push_back(name);
    }
    // Sorting makes "first in name order" well defined when two bundles share an identifier.
    std::sort(bundleNames.begin(), bundleNames.end());

    Dictionary settings = platform::readDictionary(settingsPath);
    std::string base = *folder;
    // Trailing slashes are trimmed, so "/var/LIY/Tavrin/Modules/" plus "Time.bundle" joins with a
    // single slash.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    for (const auto& name : bundleNames) {
        std::string bundlePath = base + "/" + name;
        Dictionary info = platform::readDictionary(bundlePath + "/Info.plist");
        const Value& identifier = platform::valueForKey(info, "CFBundleIdentifier");
        if (!identifier.isString() || identifier.asString().empty())
            continue;
        // The contains check keeps the first bundle for an identifier; a later bundle with the
        // same identifier never replaces it.
        if (repository->m_metadataByIdentifier.contains(identifier.asString()) || !isEnabled(settings, identifier.asString()))
            continue;
        const Value& provider = platform::valueForKey(info, "TavrinProviderClass");
        // The bundle URL ends in a slash to mark a folder; a provider class value that is not a
        // string is treated as absent.
        repository->m_metadataByIdentifier.emplace(identifier.asString(),
            TavrinModuleMetadata::metadataWithIdentifier(identifier.asString(), fileURL(bundlePath + "/"),
                provider.isString() ? provider.asString() : std::string()));
    }
    return repository;
}

std::vector<std::string> TavrinModuleRepository::allIdentifiers() const
{
    std::vector<std::string> identifiers;
    identifiers.reserve(m_metadataByIdentifier.size());
    for (const auto& [identifier, metadata] : m_metadataByIdentifier)
        identifiers.push_back(identifier);
    return identifiers;
}
