/*
 * Finds, loads and unloads bundles. bundleWithPath turns a system path into a host folder and
 * checks that it exists. Under a recursive mutex it then returns the bundle already registered for
 * that host folder, or reads the Info.plist and registers a new bundle, which the registry keeps
 * retained. Loading takes the executable's name from the info dictionary, resolves it to a host
 * path and opens it with dlopen, storing the handle in a LoadState that isLoaded and unload share.
 * The main bundle is built once, counts as loaded from the start and takes its folder from
 * TAVRIN_BUNDLE_PATH.
 */
#include "NSBundle.h"

#include "DeviceRoot.h"
#include "PropertyList.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// Registers the methods the runtime can send, with their type encodings; load goes through a
// lambda that casts the receiver.
RT_DEFINE_CLASS(NSBundle, NSObject)
{
    rt::addMethod(cls, sel_principalClass, &NSBundle::principalClass, "#@:");
    rt::addMethod(cls, sel_load, [](rt::Object* self, rt::SEL) { return static_cast<NSBundle*>(self)->load(); }, "B@:");
}

// Only touched under s_mutex. A null m_state marks an object made neither by bundleWithPath nor by
// mainBundle, and loading it fails with "not a bundle".
struct NSBundle::LoadState {
    void* handle { nullptr };
    bool loaded { false };
};

namespace {

// Recursive: a library that is being loaded may ask for bundles from its
// initialisers.
std::recursive_mutex s_mutex;

// Bundles live for the life of the process, one per folder of the machine.
std::map<std::string, NSBundle*>& bundles()
{
    // Allocated once and never freed, so no destructor runs for the map at exit.
    static auto* s_bundles = new std::map<std::string, NSBundle*>;
    return *s_bundles;
}

void trace(const std::string& path, const std::string& reason)
{
    // The environment is read on the first refusal only; setting the variable later has no effect.
    static const bool enabled = getenv("TAVRIN_TRACE_BUNDLES") != nullptr;
    if (enabled)
        fprintf(stderr, "bundle %s refused: %s\n", path.c_str(), reason.c_str());
}

// Decodes %XX escapes, so "a%20b" becomes "a b"; a '%' not followed by two hex digits is kept as
// it is.
std::string percentDecoded(std::string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) && isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            result += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

}

rt::Ref<NSBundle> NSBundle::bundleWithPath(const std::string& systemPath)
{
    auto normalized = platform::normalizeSystemPath(systemPath);
    if (!normalized)
        return nullptr;
    auto hostPath = platform::devicePath(*normalized);
    struct stat info;
    if (!hostPath || stat(hostPath->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        trace(*normalized, "no such folder");
        return nullptr;
    }
    std::lock_guard lock(s_mutex);
    // Keyed by host path, so two system paths that reach the same folder give the same bundle
    // object.
    if (auto it = bundles().find(*hostPath); it != bundles().end())
        return rt::Ref<NSBundle>(it->second);
    auto plist = platform::readPropertyList(*normalized + "/Info.plist");
    if (!plist || !plist->isDictionary()) {
        trace(*normalized, "no readable Info.plist");
        return nullptr;
    }
    auto bundle = rt::make<NSBundle>();
    bundle->m_path = *normalized;
    bundle->m_info = plist->asDictionary();
    bundle->m_state = new LoadState;
    // The extra retain belongs to the registry, so the object outlives every caller's reference.
    bundles().emplace(*hostPath, bundle.get());
    bundle->retain();
    return bundle;
}

rt::Ref<NSBundle> NSBundle::bundleWithURL(const std::string& fileURL)
{
    constexpr std::string_view scheme = "file://";
    // Anything but a file URL gives null.
    if (fileURL.compare(0, scheme.size(), scheme) != 0)
        return nullptr;
    std::string_view rest = std::string_view(fileURL).substr(scheme.size());
    // "file://localhost/…" names the same file as "file:///…".
    if (rest.substr(0, 9) == "localhost")
        rest.remove_prefix(9);
    return bundleWithPath(percentDecoded(rest));
}

NSBundle* NSBundle::mainBundle()
{
    static NSBundle* const s_main = [] {
        NSBundle* bundle = rt::make<NSBundle>().leak();
        bundle->m_isMain = true;
        // Marked loaded with no handle, so load succeeds without dlopen, and unload refuses it
        // anyway.
        bundle->m_state = new LoadState { nullptr, true };
        if (const char* path = getenv("TAVRIN_BUNDLE_PATH"); path && *path) {
            if (auto normalized = platform::normalizeSystemPath(path)) {
                bundle->m_path = *normalized;
                // Without TAVRIN_BUNDLE_PATH the path and info dictionary stay empty, so
                // executablePath gives nullopt.
                bundle->m_info = platform::readDictionary(*normalized + "/Info.plist");
            }
        }
        return bundle;
    }();
    return s_main;
}

std::optional<std::string> NSBundle::bundleIdentifier() const
{
    // The main bundle's identifier comes from the process, not from its Info.plist.
    if (m_isMain)
        return platform::mainBundleIdentifier();
    const Value& identifier = platform::valueForKey(m_info, "CFBundleIdentifier");
    if (!identifier.isString())
        return std::nullopt;
    return identifier.asString();
}

std::optional<std::string> NSBundle::executablePath() const
{
    const Value& executable = platform::valueForKey(m_info, "CFBundleExecutable");
    if (!executable.isString() || executable.asString().empty() || m_path.empty())
        return std::nullopt;
    // A bundle at the root joins without a doubled slash: "/" and "App" give "/App", while
    // "/Apps/X.app" and "X" give "/Apps/X.app/X".
    return (m_path == "/" ? "" : m_path) + "/" + executable.asString();
}

const Value& NSBundle::objectForInfoDictionaryKey(const std::string& key) const
{
    return platform::valueForKey(m_info, key);
}

bool NSBundle::isLoaded() const
{
    std::lock_guard lock(s_mutex);
    return m_state && m_state->loaded;
}

bool NSBundle::load()
{
    return loadAndReturnError(nullptr);
}

bool NSBundle::loadAndReturnError(std::string* error)
{
    auto fail = [&](std::string reason) {
        trace(m_path, reason);
        if (error)
            *error = std::move(reason);
        return false;
    };
    std::lock_guard lock(s_mutex);
    if (!m_state)
        return fail("not a bundle");
    if (m_state->loaded)
        return true;
    auto executable = executablePath();
    if (!executable)
        return fail("the Info.plist names no executable");
    auto hostPath = platform::devicePath(*executable);
    if (!hostPath)
        return fail("the executable lies outside the device");
    if (access(hostPath->c_str(), R_OK) != 0)
        return fail("the executable " + *executable + " is missing");
    // Clears any earlier error, so the message read after a failed dlopen belongs to this call.
    dlerror();
    // RTLD_NOW resolves every symbol at once, so a missing one fails here; RTLD_GLOBAL lets
    // libraries loaded later see its symbols.
    void* handle = dlopen(hostPath->c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle) {
        const char* message = dlerror();
        return fail(std::string("the executable cannot be loaded: ") + (message ? message : "unknown error"));
    }
    m_state->handle = handle;
    m_state->loaded = true;
    return true;
}

bool NSBundle::unload()
{
    std::lock_guard lock(s_mutex);
    if (!m_state || !m_state->loaded || m_isMain)
        return false;
    // RTLD_NODELETE keeps the library mapped, so its registered classes stay valid.
    if (m_state->handle)
        dlclose(m_state->handle);
    m_state->handle = nullptr;
    m_state->loaded = false;
    return true;
}

rt::Class* NSBundle::principalClass()
{
    // Loading first lets the library's classes register before the name is looked up.
    if (!load())
        return nullptr;
    const Value& name = platform::valueForKey(m_info, "NSPrincipalClass");
    if (!name.isString() || name.asString().empty())
        return nullptr;
    return rt::getClass(name.asString());
}
