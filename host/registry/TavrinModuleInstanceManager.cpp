/*
 * Builds the module registry once from a repository. The repository's identifiers are first
 * deduplicated, keeping the order in which each first appears. Each identifier is then looked up
 * in the repository's metadata and, when it has metadata, loaded from its bundle, either through a
 * provider class or by creating the bundle's principal class. Every identifier is given a load
 * result, which is kept and optionally traced. Only identifiers that produced an instance are
 * registered, in m_order, which moduleInstances follows.
 */
#include "TavrinModuleInstanceManager.h"

#include "framework/TavrinContentModuleDelegate.h"
#include "platform/foundation/NSBundle.h"
#include "platform/outside/TavrinModuleRepository.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

bool tracing()
{
    // The environment is read once, on the first call, so setting the variable later in the
    // process has no effect.
    static const bool enabled = std::getenv("TAVRIN_MODULE_TRACE") != nullptr;
    return enabled;
}

void trace(const std::string& identifier, tavrin::ModuleLoadResult result)
{
    // Each line reads, for example, "tavrin: module <identifier>: bundle missing".
    if (tracing())
        std::fprintf(stderr, "tavrin: module %s: %s\n", identifier.c_str(), tavrin::moduleLoadResultName(result));
}

}

RT_DEFINE_CLASS(TavrinModuleInstanceManager, NSObject)
{
    // Added to the metaclass, so it answers as a class message.
    rt::addMethod(meta, sel_sharedInstance, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(TavrinModuleInstanceManager::sharedInstance());
    });
    rt::addMethod(cls, sel_moduleInstances, [](rt::Object* self, rt::SEL) {
        std::vector<rt::Ref<rt::Object>> instances;
        // Copies the typed list into plain object references, keeping registration order.
        for (auto& instance : static_cast<TavrinModuleInstanceManager*>(self)->moduleInstances())
            instances.emplace_back(instance);
        return instances;
    });
}

TavrinModuleInstanceManager::TavrinModuleInstanceManager() = default;
TavrinModuleInstanceManager::~TavrinModuleInstanceManager() = default;

TavrinModuleInstanceManager* TavrinModuleInstanceManager::sharedInstance()
{
    static std::once_flag once;
    static TavrinModuleInstanceManager* shared = nullptr;
    // call_once makes concurrent first callers wait for a single build. When the repository is
    // null, initWithRepository gives null, and shared stays null for every later call.
    std::call_once(once, [] {
        auto repository = rt::send(rt::getClass("TavrinModuleRepository"), TavrinModuleRepository::sel_repositoryWithDefaults);
        // The registry lives as long as the process.
        shared = initWithRepository(repository.get()).leak();
    });
    return shared;
}

rt::Ref<TavrinModuleInstanceManager> TavrinModuleInstanceManager::initWithRepository(rt::Object* repository)
{
    if (!repository)
        return nullptr;
    auto manager = rt::make<TavrinModuleInstanceManager>();
    manager->m_repository = rt::Ref<rt::Object>(repository);
    // Loading finishes inside the factory, so any manager it returns is already complete.
    manager->loadModuleInstances();
    return manager;
}

std::vector<rt::Ref<TavrinModuleInstance>> TavrinModuleInstanceManager::moduleInstances() const
{
    std::vector<rt::Ref<TavrinModuleInstance>> instances;
    // at() finds every identifier here, because each one in m_order was added together with its
    // map entry.
    instances.reserve(m_order.size());
    for (const auto& identifier : m_order)
        instances.push_back(m_moduleInstanceByIdentifier.at(identifier));
    return instances;
}

TavrinModuleInstance* TavrinModuleInstanceManager::moduleInstanceForIdentifier(const std::string& identifier) const
{
    // Null both for refused identifiers and for ones never listed; loadResultForIdentifier tells
    // those two apart.
    auto it = m_moduleInstanceByIdentifier.find(identifier);
    return it == m_moduleInstanceByIdentifier.end() ? nullptr : it->second.get();
}

tavrin::ModuleLoadResult TavrinModuleInstanceManager::loadResultForIdentifier(const std::string& identifier) const
{
    auto it = m_loadResultByIdentifier.find(identifier);
    // Identifiers the repository never listed were never given a result, so they report NotListed.
    return it == m_loadResultByIdentifier.end() ? tavrin::ModuleLoadResult::NotListed : it->second;
}

void TavrinModuleInstanceManager::loadModuleInstances()
{
    // The identifiers form a set: one reported twice counts once.
    std::set<std::string> seen;
    m_enabledModuleIdentifiers.clear();
    for (auto& identifier : rt::send(m_repository.get(), TavrinModuleRepository::sel_allIdentifiers)) {
        // insert reports true only on the first sighting of an identifier. For example, a, b, a
        // becomes a, b.
        if (seen.insert(identifier).second)
            m_enabledModuleIdentifiers.push_back(identifier);
    }

    for (const auto& identifier : m_enabledModuleIdentifiers) {
        // The metadata map is asked of the repository again for each identifier.
        auto metadataByIdentifier = rt::send(m_repository.get(), TavrinModuleRepository::sel_moduleMetadataByIdentifier);
        auto it = metadataByIdentifier.find(identifier);
        rt::Ref<TavrinModuleInstance> instance;
        // Without a metadata entry the result is MissingMetadata and no bundle is touched.
        // Otherwise instantiateModuleWithMetadata fills instance only when it succeeds.
        auto result = it == metadataByIdentifier.end() ? tavrin::ModuleLoadResult::MissingMetadata
                                                       : instantiateModuleWithMetadata(it->second.get(), instance);
        // The result is recorded before the instance check, so refused modules keep their reason.
        m_loadResultByIdentifier[identifier] = result;
        trace(identifier, result);
        // A refused module gets a result but no instance and no place in the order.
        if (!instance)
            continue;
        // Keeps m_order free of a second entry for the same identifier.
        if (!m_moduleInstanceByIdentifier.contains(identifier))
            m_order.push_back(identifier);
        m_moduleInstanceByIdentifier[identifier] = instance;
    }
}

tavrin::ModuleLoadResult TavrinModuleInstanceManager::instantiateModuleWithMetadata(TavrinModuleMetadata* metadata, rt::Ref<TavrinModuleInstance>& instance)
{
    using tavrin::ModuleLoadResult;
    // Null metadata counts the same as an absent entry.
    if (!metadata)
        return ModuleLoadResult::MissingMetadata;
    auto bundle = NSBundle::bundleWithURL(rt::send(metadata, TavrinModuleMetadata::sel_bundlePath));
    if (!bundle)
        return ModuleLoadResult::MissingBundle;
    // A bundle that is already loaded is not loaded again. No error is collected; only the failure
    // is reported.
    if (!bundle->isLoaded() && !bundle->loadAndReturnError(nullptr))
        return ModuleLoadResult::LoadFailed;

    // Provider modules skip every principal-class check below, and the result is Provided whatever
    // object the provider class returns.
    if (rt::send(metadata, TavrinModuleMetadata::sel_isProvider)) {
        // A provider's answer is taken as it is.
        auto module = rt::send(rt::send(metadata, TavrinModuleMetadata::sel_providerClass), TavrinContentModuleDelegate::sel_moduleForIdentifier,
            rt::send(metadata, TavrinModuleMetadata::sel_identifier));
        instance = TavrinModuleInstance::initWithMetadata(metadata, module.get());
        return ModuleLoadResult::Provided;
    }

    // Each of the next three refusals unloads the bundle again before returning.
    rt::Class* principal = bundle->principalClass();
    if (!principal) {
        bundle->unload();
        return ModuleLoadResult::MissingPrincipalClass;
    }
    if (!principal->conformsTo(TavrinContentModuleDelegate::protocol())) {
        bundle->unload();
        return ModuleLoadResult::NotConforming;
    }
    // A principal class that does not answer isSupported counts as supported; only an explicit
    // false refuses it.
    if (rt::respondsTo(principal, TavrinContentModuleDelegate::sel_isSupported)
        && !rt::send(principal, TavrinContentModuleDelegate::sel_isSupported)) {
        bundle->unload();
        return ModuleLoadResult::Unsupported;
    }
    auto module = rt::createObject(principal);
    if (!module)
        return ModuleLoadResult::CreationFailed;
    // Instance is set only here and in the provider branch, so the caller gets an instance exactly
    // for Loaded and Provided.
    instance = TavrinModuleInstance::initWithMetadata(metadata, module.get());
    return ModuleLoadResult::Loaded;
}
