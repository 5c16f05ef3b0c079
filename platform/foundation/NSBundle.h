#pragma once

// Bundles: a folder with an Info.plist naming the bundle's identifier
// ("CFBundleIdentifier"), its executable ("CFBundleExecutable", a shared
// library in the folder) and its principal class ("NSPrincipalClass").
//
// Loading opens the executable with dlopen; the classes it defines register
// themselves with the runtime as it loads, so the principal class is then
// found by name. A library is never unmapped (its classes stay registered):
// unload only marks the bundle unloaded, and a later load finds it again.
// One folder is one bundle object, however it is asked for.
//
// A bad bundle is refused quietly; loadAndReturnError names the reason, and
// with TAVRIN_TRACE_BUNDLES set in the environment each refusal is also
// written to the standard error. Thread-safe.

#include "ProcessInfo.h"
#include "Value.h"

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string>

class NSBundle : public NSObject {
    RT_DECLARE_CLASS(NSBundle)
public:
    static inline const rt::Sel<rt::Class*()> sel_principalClass { "principalClass" };
    static inline const rt::Sel<bool()> sel_load { "load" };

    // The bundle in the folder at a system path; null when the folder or its
    // Info.plist is missing, or the Info.plist holds no dictionary.
    static rt::Ref<NSBundle> bundleWithPath(const std::string& systemPath);
    // The same for a "file://" URL of a system path.
    static rt::Ref<NSBundle> bundleWithURL(const std::string& fileURL);
    // The running program's bundle; its identifier is the process's
    // (platform::setMainBundleIdentifier).
    static NSBundle* mainBundle();

    std::optional<std::string> bundleIdentifier() const;
    const std::string& bundlePath() const { return m_path; }
    // The system path of the executable; nullopt when the Info.plist names none.
    std::optional<std::string> executablePath() const;
    const Dictionary& infoDictionary() const { return m_info; }
    const Value& objectForInfoDictionaryKey(const std::string& key) const;

    bool isLoaded() const;
    bool load();
    bool loadAndReturnError(std::string* error);
    bool unload();
    // Loads the bundle if needed; null when it cannot be loaded or its
    // principal class is not registered.
    rt::Class* principalClass();

private:
    struct LoadState;
    std::string m_path;
    Dictionary m_info;
    bool m_isMain { false };
    LoadState* m_state { nullptr };
};
