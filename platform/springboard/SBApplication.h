#pragma once

// An application as SpringBoard knows it: its bundle identifier and, for an
// installed one, the name under its icon.

#include "platform/runtime/NSObject.h"

#include <string>

class SBApplication : public NSObject {
    RT_DECLARE_CLASS(SBApplication)
public:
    static inline const rt::Sel<std::string()> sel_bundleIdentifier { "bundleIdentifier" };
    static inline const rt::Sel<std::string()> sel_displayName { "displayName" };

    static rt::Ref<SBApplication> applicationWithBundleIdentifier(std::string);
    std::string bundleIdentifier() const { return m_bundleIdentifier; }
    // The installed application's name; the bundle identifier for one that is not installed.
    std::string displayName() const;

    SBApplication() = default;
    ~SBApplication() override;

private:
    std::string m_bundleIdentifier;
};
