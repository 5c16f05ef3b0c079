/*
 * Tests how TavrinModuleInstanceManager builds its registry from a repository. TestRepository
 * plays the repository: it returns an identifier list and a metadata map that the test sets, and
 * counts the metadata requests. TestModuleProvider answers module requests from a class method
 * with whatever s_provided holds at that moment. The helpers build metadata that borrows real
 * pills' bundle paths from the default repository, and read back which identifiers were
 * registered. s_provided and s_providerRequests live at file scope across tests, so the provider
 * test sets both before it builds a registry.
 */
#include "ContainerFixture.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "host/registry/TavrinModuleInstanceManager.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/TavrinModuleRepository.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace tavrin::test;

namespace {

using MetadataMap = std::map<std::string, rt::Ref<TavrinModuleMetadata>>;

// A repository that answers what a test tells it, and counts how often its
// metadata is asked for.
class TestRepository : public NSObject {
    RT_DECLARE_CLASS(TestRepository)
public:
    // Returned unfiltered by allIdentifiers, so duplicates and identifiers without metadata reach
    // the registry as listed.
    std::vector<std::string> identifiers;
    // Handed back whole on every moduleMetadataByIdentifier call.
    MetadataMap metadata;
    // Raised by every metadata request, so a test can tell whether the registry caches the map or
    // asks again.
    int metadataRequests { 0 };
};

RT_DEFINE_CLASS(TestRepository, NSObject)
{
    // Each lambda casts self back to TestRepository. This holds because the methods are added to
    // this class alone.
    rt::addMethod(cls, TavrinModuleRepository::sel_allIdentifiers, [](rt::Object* self, rt::SEL) {
        return static_cast<TestRepository*>(self)->identifiers;
    });
    rt::addMethod(cls, TavrinModuleRepository::sel_moduleMetadataByIdentifier, [](rt::Object* self, rt::SEL) {
        auto* repository = static_cast<TestRepository*>(self);
        // Counted before the map is copied out, so a request counts even when the map is empty.
        ++repository->metadataRequests;
        return repository->metadata;
    });
}

// A provider class whose answer a test sets.
rt::Ref<rt::Object> s_provided;
// Identifiers passed to the provider, in call order. It outlives each test, so the test that reads
// it clears it first.
std::vector<std::string> s_providerRequests;

class TestModuleProvider : public NSObject {
    RT_DECLARE_CLASS(TestModuleProvider)
};

RT_DEFINE_CLASS(TestModuleProvider, NSObject)
{
    // Added to meta, so the registry asks the provider class itself and not an instance. It
    // returns s_provided as it stands at call time, so changing it between registry builds changes
    // what each build receives.
    rt::addMethod(meta, TavrinContentModuleDelegate::sel_moduleForIdentifier, [](rt::Object*, rt::SEL, std::string identifier) {
        s_providerRequests.push_back(identifier);
        return s_provided;
    });
}

// Reads an installed pill's bundle path from the default repository. at() throws for an identifier
// the default repository lacks.
std::string bundleURLOf(const std::string& identifier)
{
    auto metadata = TavrinModuleRepository::repositoryWithDefaults()->moduleMetadataByIdentifier();
    return metadata.at(identifier)->bundlePath();
}

// Lets a test give metadata any identifier while pointing it at another pill's bundle. The
// provider name is passed through unchanged and is empty by default.
rt::Ref<TavrinModuleMetadata> metadataFor(const std::string& identifier, const std::string& bundleOf, std::string provider = {})
{
    return TavrinModuleMetadata::metadataWithIdentifier(identifier, bundleURLOf(bundleOf), std::move(provider));
}

// Uses the metadata's identifier and keeps the registry's order, so a comparison checks names,
// order and count together.
std::vector<std::string> registered(TavrinModuleInstanceManager* registry)
{
    std::vector<std::string> identifiers;
    for (auto& instance : registry->moduleInstances())
        identifiers.push_back(rt::send(instance->metadata(), TavrinModuleMetadata::sel_identifier));
    return identifiers;
}

}

TEST_F(ContainerTest, RegistryCountsDuplicatesOnceAndSkipsIdentifiersWithoutMetadata)
{
    auto repository = rt::make<TestRepository>();
    // Alpha is listed twice, and one identifier has no metadata in the map.
    repository->identifiers = { alphaPill, "com.hollowmere.Tavrin.NowherePill", alphaPill };
    repository->metadata = { { alphaPill, metadataFor(alphaPill, alphaPill) } };
    auto registry = TavrinModuleInstanceManager::initWithRepository(repository.get());
    ASSERT_TRUE(registry);
    // Enabled identifiers keep the listing order with the duplicate dropped. The identifier
    // without metadata is still counted as enabled.
    EXPECT_EQ(registry->enabledModuleIdentifiers(), (std::vector<std::string> { alphaPill, "com.hollowmere.Tavrin.NowherePill" }));
    // Only the identifier that has metadata gets an instance.
    EXPECT_EQ(registered(registry.get()), std::vector<std::string> { alphaPill });
    // Two distinct identifiers give two requests, so the repeated alpha entry adds none.
    EXPECT_EQ(repository->metadataRequests, 2) << "asked afresh for each identifier";
    // A null repository yields no registry at all, not an empty one.
    EXPECT_EQ(TavrinModuleInstanceManager::initWithRepository(nullptr), nullptr);
}

TEST_F(ContainerTest, RegistryMakesOneModulePerIdentifierFromASharedBundle)
{
    auto repository = rt::make<TestRepository>();
    repository->identifiers = { "x.One", "x.Two" };
    // Both entries use the beta bundle. The second entry's metadata carries a different identifier
    // from its repository key.
    repository->metadata = { { "x.One", metadataFor("x.One", betaPill) }, { "x.Two", metadataFor("x.Renamed", betaPill) } };
    auto registry = TavrinModuleInstanceManager::initWithRepository(repository.get());
    auto* one = registry->moduleInstanceForIdentifier("x.One");
    auto* two = registry->moduleInstanceForIdentifier("x.Two");
    ASSERT_TRUE(one && two);
    // Each identifier gets its own module object, made from the same principal class.
    EXPECT_NE(one->module(), two->module());
    EXPECT_EQ(one->module()->isa(), two->module()->isa());
    // Stored under the repository's identifier; the pill answers to the metadata's.
    EXPECT_EQ(rt::send(two->contentViewController().get(), TavrinContentModule::sel_identifier), "x.Renamed");
}

TEST_F(ContainerTest, RegistryRefusesBadBundlesForTheirOwnReasonsAndLoadsTheOthers)
{
    using tavrin::ModuleLoadResult;
    const std::string noProtocol = "com.hollowmere.Tavrin.NoProtocolPill";
    const std::string unsupported = "com.hollowmere.Tavrin.UnsupportedPill";
    // A bundle whose executable is not a library at all.
    std::string brokenFolder = platform::deviceRoot() + "/var/tmp/Broken.bundle";
    std::filesystem::create_directories(brokenFolder);
    platform::writeDictionaryAtHostPath(brokenFolder + "/Info.plist",
        { { "CFBundleIdentifier", Value("x.Broken") }, { "CFBundleExecutable", Value("Broken") }, { "NSPrincipalClass", Value("TavrinBrokenModule") } });
    // The executable holds plain text, so loading it as a library fails.
    std::ofstream(brokenFolder + "/Broken") << "not a library";
    // A bundle that loads (the gamma module's library) but names a class it does not define.
    std::string namelessFolder = platform::deviceRoot() + "/var/tmp/Nameless.bundle";
    std::filesystem::create_directories(namelessFolder);
    auto gammaBundle = NSBundle::bundleWithURL(bundleURLOf(gammaPill));
    ASSERT_TRUE(gammaBundle && gammaBundle->executablePath());
    std::filesystem::create_symlink(*platform::devicePath(*gammaBundle->executablePath()), namelessFolder + "/Nameless");
    platform::writeDictionaryAtHostPath(namelessFolder + "/Info.plist",
        { { "CFBundleIdentifier", Value("x.Nameless") }, { "CFBundleExecutable", Value("Nameless") }, { "NSPrincipalClass", Value("TavrinNamelessModule") } });

    // Each case pairs a listed identifier with the load result it must record. Gamma is the only
    // bundle that loads cleanly.
    const struct {
        std::string identifier;
        rt::Ref<TavrinModuleMetadata> metadata;
        ModuleLoadResult result;
    } cases[] = {
        { noProtocol, metadataFor(noProtocol, noProtocol), ModuleLoadResult::NotConforming },
        { unsupported, metadataFor(unsupported, unsupported), ModuleLoadResult::Unsupported },
        { "x.Missing", TavrinModuleMetadata::metadataWithIdentifier("x.Missing", "file:///var/LIY/Tavrin/Modules/Missing.bundle"), ModuleLoadResult::MissingBundle },
        { "x.Broken", TavrinModuleMetadata::metadataWithIdentifier("x.Broken", "file:///var/tmp/Broken.bundle"), ModuleLoadResult::LoadFailed },
        { "x.Nameless", TavrinModuleMetadata::metadataWithIdentifier("x.Nameless", "file:///var/tmp/Nameless.bundle"), ModuleLoadResult::MissingPrincipalClass },
        { "x.Undescribed", nullptr, ModuleLoadResult::MissingMetadata },
        { gammaPill, metadataFor(gammaPill, gammaPill), ModuleLoadResult::Loaded },
    };
    auto repository = rt::make<TestRepository>();
    // Every case is listed, but a case with null metadata is left out of the map, which produces
    // the MissingMetadata result.
    for (const auto& entry : cases) {
        repository->identifiers.push_back(entry.identifier);
        if (entry.metadata)
            repository->metadata[entry.identifier] = entry.metadata;
    }
    auto registry = TavrinModuleInstanceManager::initWithRepository(repository.get());
    // Every refused case stays out of the instances, whatever its reason.
    EXPECT_EQ(registered(registry.get()), std::vector<std::string> { gammaPill });
    for (const auto& entry : cases)
        EXPECT_EQ(registry->loadResultForIdentifier(entry.identifier), entry.result)
            << entry.identifier << ": " << tavrin::moduleLoadResultName(registry->loadResultForIdentifier(entry.identifier));
    // An identifier the repository never listed reports NotListed rather than any failure.
    EXPECT_EQ(registry->loadResultForIdentifier("x.Unlisted"), ModuleLoadResult::NotListed);
    for (const auto& refused : { noProtocol, unsupported }) {
        auto bundle = NSBundle::bundleWithURL(bundleURLOf(refused));
        ASSERT_TRUE(bundle);
        // These two were refused after their bundles had been opened, so the registry must close
        // them again.
        EXPECT_FALSE(bundle->isLoaded()) << refused << " is unloaded again";
    }
}

TEST_F(ContainerTest, ProvidersAreTakenWithoutChecks)
{
    auto repository = rt::make<TestRepository>();
    repository->identifiers = { "x.Provided", "x.Nothing" };
    // Both entries name the provider class, and both borrow alpha's bundle.
    repository->metadata = {
        { "x.Provided", metadataFor("x.Provided", alphaPill, "TestModuleProvider") },
        { "x.Nothing", metadataFor("x.Nothing", alphaPill, "TestModuleProvider") },
    };
    s_providerRequests.clear();
    // The provider hands out a module object of a loaded bundle for the first
    // request and nothing for the second.
    auto* alphaModule = TavrinModuleInstanceManager::sharedInstance()->moduleInstanceForIdentifier(alphaPill)->module();
    s_provided = rt::Ref<rt::Object>(alphaModule);
    auto first = TavrinModuleInstanceManager::initWithRepository(repository.get());
    // While s_provided is set, every provided identifier receives that same object, x.Nothing
    // included.
    EXPECT_EQ(first->moduleInstanceForIdentifier("x.Nothing")->module(), alphaModule);
    // Cleared, so the second registry gets nil for both identifiers.
    s_provided = nullptr;
    auto second = TavrinModuleInstanceManager::initWithRepository(repository.get());
    auto* empty = second->moduleInstanceForIdentifier("x.Nothing");
    ASSERT_TRUE(empty) << "a provider's nil is registered as it is";
    EXPECT_EQ(empty->module(), nullptr);
    EXPECT_EQ(empty->contentViewController(), nullptr);
    // Two identifiers asked by each of two registries makes four requests. Neither registry reuses
    // the other's answer.
    EXPECT_EQ(s_providerRequests.size(), 4u);
    // A nil from the provider still counts as Provided, because the provider's answer is not
    // checked.
    EXPECT_EQ(second->loadResultForIdentifier("x.Nothing"), tavrin::ModuleLoadResult::Provided);
    // The alpha pill keeps answering to its own identifier here: the provider
    // handed out an existing module, so the registry renamed its pill.
    rt::send(alphaModule, TavrinContentModuleDelegate::sel_contentViewController)->setIdentifier(alphaPill);
}
