#pragma once

// An application as SpringBoard knows it: for now, its bundle identifier.

#include "platform/runtime/NSObject.h"

#include <string>

class SBApplication : public NSObject {
    RT_DECLARE_CLASS(SBApplication)
public:
    static inline const rt::Sel<std::string()> sel_bundleIdentifier { "bundleIdentifier" };

    static rt::Ref<SBApplication> applicationWithBundleIdentifier(std::string);
    std::string bundleIdentifier() const { return m_bundleIdentifier; }

    SBApplication() = default;
    ~SBApplication() override;

private:
    std::string m_bundleIdentifier;
};
