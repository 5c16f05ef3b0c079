#include "TavrinModuleInstanceManager.h"

#include "framework/TavrinContentModuleDelegate.h"
#include "platform/foundation/NSBundle.h"
#include "platform/outside/TavrinModuleRepository.h"

#include <mutex>

RT_DEFINE_CLASS(TavrinModuleInstanceManager, NSObject)
{
    rt::addMethod(meta, sel_sharedInstance, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(TavrinModuleInstanceManager::sharedInstance());
    });
    rt::addMethod(cls, sel_moduleInstances, [](rt::Object* self, rt::SEL) {
        std::vector<rt::Ref<rt::Object>> instances;
        for (auto& instance : static_cast<TavrinModuleInstanceManager*>(self)->moduleInstances())
            instances.emplace_back(instance.get());
        return instances;
    });
}

TavrinModuleInstanceManager::TavrinModuleInstanceManager() = default;
TavrinModuleInstanceManager::~TavrinModuleInstanceManager() = default;

TavrinModuleInstanceManager* TavrinModuleInstanceManager::sharedInstance()
{
    static std::once_flag once;
    static TavrinModuleInstanceManager* shared = nullptr;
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
    manager->m_repository = repository;
    manager->loadModuleInstances();
    return manager;
}

std::vector<rt::Ref<TavrinModuleInstance>> TavrinModuleInstanceManager::moduleInstances() const
{
    std::vector<rt::Ref<TavrinModuleInstance>> instances;
    instances.reserve(m_order.size());
    for (const auto& identifier : m_order)
        instances.push_back(m_moduleInstanceByIdentifier.at(identifier));
    return instances;
}

TavrinModuleInstance* TavrinModuleInstanceManager::moduleInstanceForIdentifier(const std::string& identifier) const
{
    auto it = m_moduleInstanceByIdentifier.find(identifier);
    return it == m_moduleInstanceByIdentifier.end() ? nullptr : it->second.get();
}

void TavrinModuleInstanceManager::loadModuleInstances()
{
    // The identifiers form a set: one reported twice counts once.
    std::set<std::string> seen;
    m_enabledModuleIdentifiers.clear();
    for (auto& identifier : rt::send(m_repository.get(), TavrinModuleRepository::sel_allIdentifiers)) {
        if (seen.insert(identifier).second)
            m_enabledModuleIdentifiers.push_back(identifier);
    }

    for (const auto& identifier : m_enabledModuleIdentifiers) {
        auto metadataByIdentifier = rt::send(m_repository.get(), TavrinModuleRepository::sel_moduleMetadataByIdentifier);
        auto it = metadataByIdentifier.find(identifier);
        if (it == metadataByIdentifier.end() || !it->second)
            continue;
        auto instance = instantiateModuleWithMetadata(it->second.get());
        if (!instance)
            continue;
        if (!m_moduleInstanceByIdentifier.contains(identifier))
            m_order.push_back(identifier);
        m_moduleInstanceByIdentifier[identifier] = instance;
    }
}

rt::Ref<TavrinModuleInstance> TavrinModuleInstanceManager::instantiateModuleWithMetadata(TavrinModuleMetadata* metadata)
{
    if (!metadata)
        return nullptr;
    auto bundle = NSBundle::bundleWithURL(rt::send(metadata, TavrinModuleMetadata::sel_bundlePath));
    if (!bundle)
        return nullptr;
    if (!bundle->isLoaded() && !bundle->loadAndReturnError(nullptr))
        return nullptr;

    if (rt::send(metadata, TavrinModuleMetadata::sel_isProvider)) {
        // A provider's answer is taken as it is.
        auto module = rt::send(rt::send(metadata, TavrinModuleMetadata::sel_providerClass), TavrinContentModuleDelegate::sel_moduleForIdentifier,
            rt::send(metadata, TavrinModuleMetadata::sel_identifier));
        return TavrinModuleInstance::initWithMetadata(metadata, module.get());
    }

    rt::Class* principal = bundle->principalClass();
    if (!principal || !principal->conformsTo(TavrinContentModuleDelegate::protocol())) {
        bundle->unload();
        return nullptr;
    }
    if (rt::respondsTo(principal, TavrinContentModuleDelegate::sel_isSupported)
        && !rt::send(principal, TavrinContentModuleDelegate::sel_isSupported)) {
        bundle->unload();
        return nullptr;
    }
    auto module = rt::createObject(principal);
    if (!module)
        return nullptr;
    return TavrinModuleInstance::initWithMetadata(metadata, module.get());
}
