// The pill container's hot paths with eleven module bundles installed: the
// registry's first load, and a rebuild of the pill beside the one settings
// read that a rebuild makes.

#include "framework/TavrinSettings.h"
#include "host/container/TavrinPillContainerViewController.h"
#include "host/registry/TavrinModuleInstanceManager.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/TavrinModuleRepository.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "support/TemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Allocated on the first setup and never freed, so one temporary device serves every benchmark in
// the process.
tavrin::test::TemporaryDeviceRoot* s_device = nullptr;

void setUpDevice()
{
    // Every benchmark calls this; only the first call builds the device.
    if (s_device)
        return;
    s_device = new tavrin::test::TemporaryDeviceRoot;
    namespace fs = std::filesystem;
    auto modules = fs::path(s_device->hostPath("/var/LIY/Tavrin/Modules"));
    fs::create_directories(modules);
    // The module bundles come from the bench device image, copied under the mapped host path.
    fs::copy(fs::path(TAVRIN_BENCH_DEVICE_IMAGE) / "var/LIY/Tavrin/Modules", modules, fs::copy_options::recursive);
    // A typical settings file: every key the pane writes.
    Dictionary settings;
    for (const auto& definition : tavrin::settingsTable) {
        // Every key in settingsTable is written with its default, converted to a Value by kind.
        // Keys whose default is Absent get "d MMM", so no key is missing from the file.
        switch (definition.defaultValue.kind) {
        case tavrin::SettingDefault::Kind::Boolean:
            settings[std::string(definition.key)] = Value(definition.defaultValue.boolean);
            break;
        case tavrin::SettingDefault::Kind::Integer:
            // The cast selects Value's integer constructor for the default.
            settings[std::string(definition.key)] = Value(static_cast<long long>(definition.defaultValue.integer));
            break;
        case tavrin::SettingDefault::Kind::Real:
            settings[std::string(definition.key)] = Value(definition.defaultValue.real);
            break;
        case tavrin::SettingDefault::Kind::String:
            settings[std::string(definition.key)] = Value(definition.defaultValue.string);
            break;
        case tavrin::SettingDefault::Kind::Absent:
            settings[std::string(definition.key)] = Value("d MMM");
            break;
        }
    }
    platform::writeDictionary(tavrin::settingsPath, settings);
    platform::configureScreen(390, 844, 3);
    // A manual clock at a fixed local time makes time-dependent pills behave the same on every
    // run.
    NSRunLoop::mainRunLoop()->useManualClock(*platform::parseLocalDateTime("2024-03-05T09:05:00"));
}

// Runs once: the registry loads every bundle at its first use only.
void registryFirstLoad(benchmark::State& state)
{
    setUpDevice();
    for (auto _ : state)
        benchmark::DoNotOptimize(TavrinModuleInstanceManager::sharedInstance());
    // Records how many module instances the load produced.
    state.counters["modules"] = double(TavrinModuleInstanceManager::sharedInstance()->moduleInstances().size());
}
// One iteration only: sharedInstance loads the bundles at its first call, so later iterations
// would time a cached lookup.
BENCHMARK(registryFirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// A registry made afresh from bundles that are already loaded.
void registryReload(benchmark::State& state)
{
    setUpDevice();
    for (auto _ : state) {
        // A fresh repository on each pass; because the bundles are already loaded, this times
        // building the registry alone.
        auto repository = TavrinModuleRepository::repositoryWithDefaults();
        benchmark::DoNotOptimize(TavrinModuleInstanceManager::initWithRepository(repository.get()));
    }
}
BENCHMARK(registryReload)->Unit(benchmark::kMicrosecond);

void rebuild(benchmark::State& state)
{
    setUpDevice();
    auto window = rt::make<UIWindow>();
    rt::send(window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
    window->makeKeyAndVisible();
    auto container = create<TavrinPillContainerViewController>();
    rt::send(window.get(), UIView::sel_addSubview, container->view());
    container->requestPillForIdentifier("com.hollowmere.Tavrin.Bench6Pill", true);
    auto* loop = NSRunLoop::mainRunLoop();
    // Lets the requested pill settle before timing starts.
    loop->advance(1);
    for (auto _ : state) {
        // Only the rebuild message is timed. The half-second advance after it runs outside the
        // timing, so deferred work from the rebuild completes before the next press.
        rt::send(container.get(), TavrinPillContainer::sel_updatePillForChangeOfIdentifier);
        state.PauseTiming();
        loop->advance(0.5);
        state.ResumeTiming();
    }
}
BENCHMARK(rebuild)->Unit(benchmark::kMicrosecond);

// The one settings read a rebuild makes ("hideBackground").
void rebuildSettingsRead(benchmark::State& state)
{
    setUpDevice();
    // Times the single read on its own, for comparison with the whole rebuild.
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::readBool(tavrin::key::hideBackground));
}
BENCHMARK(rebuildSettingsRead)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
