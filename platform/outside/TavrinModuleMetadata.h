#pragma once

// The repository's description of one installed module.

#include "platform/runtime/NSObject.h"

#include <string>

class TavrinModuleMetadata : public NSObject {
    RT_DECLARE_CLASS(TavrinModuleMetadata)
public:
    static inline const rt::Sel<std::string()> sel_identifier { "identifier" };
    static inline const rt::Sel<std::string()> sel_bundlePath { "bundlePath" };
    static inline const rt::Sel<bool()> sel_isProvider { "isProvider" };
    static inline const rt::Sel<rt::Class*()> sel_providerClass { "providerClass" };

    // bundleURL is a "file://" URL of the bundle folder. A non-empty
    // providerClassName makes the module come from that class instead of the
    // bundle's principal class.
    static rt::Ref<TavrinModuleMetadata> metadataWithIdentifier(std::string identifier, std::string bundleURL, std::string providerClassName = {});

    // The module identifier, "com.hollowmere.Tavrin.<Name>Pill".
    const std::string& identifier() const { return m_identifier; }
    // A file URL of the bundle, despite the name.
    const std::string& bundlePath() const { return m_bundleURL; }
    bool isProvider() const { return !m_providerClassName.empty(); }
    // Looked up when asked: the class registers only once its bundle has
    // loaded. Null when it is not a provider or the class does not exist.
    rt::Class* providerClass() const;
    const std::string& providerClassName() const { return m_providerClassName; }

private:
    std::string m_identifier;
    std::string m_bundleURL;
    std::string m_providerClassName;
};
