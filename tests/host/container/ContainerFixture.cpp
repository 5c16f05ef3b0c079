/*
 * Sets up one temporary device for the whole test program and gives each ContainerTest fresh
 * settings, no config file and cleared activation counts. A global gtest environment copies the
 * time pill and the test modules into the device, fixes the screen and puts the main run loop on a
 * manual clock. It also wraps the content module's didBecomeActive so every activation is counted
 * by identifier before the pill's own code runs. Tests build containers through makeContainer and
 * move time only through advance.
 */
#include "ContainerFixture.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinSettingsKeys.h"
#include "host/registry/TavrinModuleInstanceManager.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/UIScreen.h"
#include "support/TemporaryDeviceRoot.h"

#include <filesystem>
#include <map>

namespace tavrin::test {

namespace {

// Activation counts by pill identifier, filled by the wrapper installed in SetUp. They are cleared
// by ContainerTest::SetUp and again once makeContainer's first bounce is over.
std::map<std::string, int> s_activations;
// This holds the implementation that replaceMethod returned, so the wrapper can forward to it.
rt::IMP s_didBecomeActive = nullptr;

class DeviceEnvironment : public ::testing::Environment {
public:
    // gtest runs this once, before the first test. m_root keeps the device root alive for the rest
    // of the program.
    void SetUp() override
    {
        m_root = std::make_unique<TemporaryDeviceRoot>();
        namespace fs = std::filesystem;
        auto modules = fs::path(m_root->hostPath("/var/LIY/Tavrin/Modules"));
        fs::create_directories(modules);
        // Of the product's bundles only the time pill: the tests count and
        // order the pills, whatever other modules the product has.
        auto timeBundle = fs::path(TAVRIN_DEVICE_IMAGE) / "var/LIY/Tavrin/Modules/TavrinTime.bundle";
        // The time bundle is copied only when the product image has one. Test modules with the
        // same name are copied over it afterwards.
        if (fs::exists(timeBundle))
            fs::copy(timeBundle, modules / "TavrinTime.bundle", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        auto testModules = fs::path(TAVRIN_TEST_DEVICE_IMAGE) / "var/LIY/Tavrin/Modules";
        if (fs::exists(testModules))
            fs::copy(testModules, modules, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The screen is 390 × 844 at scale 3, which the geometry expectations in the tests are
        // computed from.
        platform::configureScreen(390, 844, 3);
        // From here on, run loop time and timers move only when advance is called.
        NSRunLoop::mainRunLoop()->useManualClock(*platform::parseLocalDateTime("2024-03-05T09:05:00"));

        // Count activations of every pill, then call what the pill does itself.
        auto* cls = TavrinContentModule::classObject();
        s_didBecomeActive = cls->replaceMethod(TavrinContentModule::sel_didBecomeActive,
            rt::implementation(TavrinContentModule::sel_didBecomeActive, [](rt::Object* self, rt::SEL sel) {
                ++s_activations[rt::send(self, TavrinContentModule::sel_identifier)];
                // The count is taken before forwarding, so it includes activations whose own code
                // fails.
                rt::invoke<void>(s_didBecomeActive, self, sel);
            }));
    }

private:
    std::unique_ptr<TemporaryDeviceRoot> m_root;
};

// gtest takes ownership of the environment. Registering it at static initialization puts it in
// place before RUN_ALL_TESTS.
const auto* s_environment = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

}

void ContainerTest::SetUp()
{
    // An empty settings file means every setting takes its default.
    writeSettings({});
    // The config path is a device path, so std::filesystem needs the device root in front of it.
    std::filesystem::remove(platform::deviceRoot() + std::string(configPath));
    s_activations.clear();
}

void ContainerTest::TearDown()
{
    // Let the last bounce and any closing finish before the next test.
    advance(1.0);
    if (m_window)
        rt::send(m_window.get(), UIView::sel_setHidden, true);
}

void ContainerTest::writeSettings(const Dictionary& settings)
{
    ASSERT_TRUE(platform::writeDictionary(settingsPath, settings));
}

void ContainerTest::writeConfig(const Dictionary& config)
{
    ASSERT_TRUE(platform::writeDictionary(configPath, config));
}

Dictionary ContainerTest::readConfig()
{
    return platform::readDictionary(configPath);
}

TavrinPillContainerViewController* ContainerTest::makeContainer()
{
    // The window and container replace any made earlier in the same test.
    m_window = rt::make<UIWindow>();
    rt::send(m_window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
    m_window->makeKeyAndVisible();
    m_container = create<TavrinPillContainerViewController>();
    rt::send(m_window.get(), UIView::sel_addSubview, m_container->view());
    rt::send(m_container->view(), UIView::sel_setFrame, m_window->bounds());
    // Let the first bounce finish.
    advance(0.5);
    // Counts from the restore during creation are dropped, so tests count only what they do
    // themselves.
    s_activations.clear();
    return m_container.get();
}

void ContainerTest::advance(double seconds)
{
    NSRunLoop::mainRunLoop()->advance(seconds);
}

std::vector<std::string> ContainerTest::shownPills()
{
    std::vector<std::string> identifiers;
    for (auto& subview : m_container->containerView()->subviews()) {
        // Each subview's owning view controller is the pill module, which is asked for its
        // identifier.
        auto* controller = rt::send(subview.get(), UIView::sel__viewControllerForAncestor);
        identifiers.push_back(rt::send(controller, TavrinContentModule::sel_identifier));
    }
    return identifiers;
}

int ContainerTest::activations(const std::string& identifier)
{
    // operator[] inserts 0 for an identifier never seen, so unknown pills report 0 activations.
    return s_activations[identifier];
}

int ContainerTest::totalActivations()
{
    int total = 0;
    for (auto& [identifier, count] : s_activations)
        total += count;
    return total;
}

UIView* ContainerTest::pillView(const std::string& identifier)
{
    // nullptr is returned when the registry has no instance for the identifier.
    auto* instance = TavrinModuleInstanceManager::sharedInstance()->moduleInstanceForIdentifier(identifier);
    return instance ? instance->contentViewController()->view() : nullptr;
}

}
