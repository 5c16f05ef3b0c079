#pragma once

// The module registry: turns the repository's list of installed modules into
// live objects, once, on first use, and never changes afterwards. One per
// process. Loading and every use happen on the main thread; only the
// creation of the shared instance is guarded against concurrent first calls.

#include "ModuleLoadResult.h"
#include "TavrinModuleInstance.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>


class TavrinModuleInstanceManager : public NSObject {
    RT_DECLARE_CLASS(TavrinModuleInstanceManager)
public:
    // Answered through the runtime with platform types only, so that tools
    // that know the registry by name alone can read it.
    static inline const rt::Sel<std::vector<rt::Ref<rt::Object>>()> sel_moduleInstances { "moduleInstances" };

    // The registry, created on the first call; null when the repository is missing.
    static TavrinModuleInstanceManager* sharedInstance();
    // Null when the repository is null; loads every module before it returns.
    // The repository is any object that answers the repository's messages.
    static rt::Ref<TavrinModuleInstanceManager> initWithRepository(rt::Object* repository);

    TavrinModuleInstanceManager();
    ~TavrinModuleInstanceManager() override;

    const std::vector<std::string>& enabledModuleIdentifiers() const { return m_enabledModuleIdentifiers; }
    std::vector<rt::Ref<TavrinModuleInstance>> moduleInstances() const;
    TavrinModuleInstance* moduleInstanceForIdentifier(const std::string& identifier) const;
    // What became of the module: Loaded or Provided when it is registered,
    // otherwise the reason it was refused.
    tavrin::ModuleLoadResult loadResultForIdentifier(const std::string& identifier) const;

private:
    void loadModuleInstances();
    tavrin::ModuleLoadResult instantiateModuleWithMetadata(TavrinModuleMetadata* metadata, rt::Ref<TavrinModuleInstance>& instance);

    rt::Ref<rt::Object> m_repository;
    std::vector<std::string> m_enabledModuleIdentifiers;
    // Registration order, so every caller sees one stable order.
    std::vector<std::string> m_order;
    std::unordered_map<std::string, rt::Ref<TavrinModuleInstance>> m_moduleInstanceByIdentifier;
    std::unordered_map<std::string, tavrin::ModuleLoadResult> m_loadResultByIdentifier;
};
