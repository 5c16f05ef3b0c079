#pragma once

// The module repository: which modules are installed, and where.
//
// Modules are bundles in the folder "/var/LIY/Tavrin/Modules/" of the device:
// each "<Name>.bundle" folder with an Info.plist whose CFBundleIdentifier is
// the module identifier ("com.hollowmere.Tavrin.TimePill"). An Info.plist
// that names a "TavrinProviderClass" makes the module come from that class
// (loaded with the bundle) rather than from the bundle's principal class. A
// folder without an identifier is not a module; when two bundles claim one
// identifier, the first in name order counts.
//
// A module whose enable switch is off is left out: its identifier is also a
// key of the settings file, and a stored false (by the platform's boolean
// conversion) hides it. The device pill and the notification pill have the
// pane's "enableDevices" and "enableNotifications" as their switches instead. The folder and the switches are read when the
// repository is made, which the host does once at the start of SpringBoard,
// so the settings pane's enable switches take effect after a restart.
//
// Identifiers are reported sorted, so every caller sees one stable order.

#include "TavrinModuleMetadata.h"

#include <map>
#include <string>
#include <vector>

class TavrinModuleRepository : public NSObject {
    RT_DECLARE_CLASS(TavrinModuleRepository)
public:
    // Class method.
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel_repositoryWithDefaults { "repositoryWithDefaults" };
    static inline const rt::Sel<std::vector<std::string>()> sel_allIdentifiers { "allIdentifiers" };
    static inline const rt::Sel<std::map<std::string, rt::Ref<TavrinModuleMetadata>>()> sel_moduleMetadataByIdentifier { "moduleMetadataByIdentifier" };

    static constexpr const char* defaultModulesFolder = "/var/LIY/Tavrin/Modules/";

    // The installed, enabled modules of the device, read now.
    static rt::Ref<TavrinModuleRepository> repositoryWithDefaults();
    // The same for another folder of the device (a system path).
    static rt::Ref<TavrinModuleRepository> repositoryWithModulesFolder(const std::string& systemPath);

    std::vector<std::string> allIdentifiers() const;
    std::map<std::string, rt::Ref<TavrinModuleMetadata>> moduleMetadataByIdentifier() const { return m_metadataByIdentifier; }

private:
    std::map<std::string, rt::Ref<TavrinModuleMetadata>> m_metadataByIdentifier;
};
