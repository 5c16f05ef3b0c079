// The event pills' hot paths: one network sample on this machine's own
// interfaces, a volume press up to the committed volume pill, and what the
// network pill's sampling loop costs over a minute of device time.

#include "host/container/TavrinPillContainerViewController.h"
#include "host/hooks/HookTable.h"
#include "modules/network/NetworkData.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/audio/SystemVolume.h"
#include "platform/services/network/InterfaceTable.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "support/TemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr const char* configPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";
constexpr const char* volumePill = "com.hollowmere.Tavrin.VolumePill";
constexpr const char* networkPill = "com.hollowmere.Tavrin.NetworkPill";

tavrin::test::TemporaryDeviceRoot* s_device = nullptr;

void setUpDevice()
{
    if (s_device)
        return;
    s_device = new tavrin::test::TemporaryDeviceRoot;
    namespace fs = std::filesystem;
    for (const char* folder : { "var/LIY/Tavrin/Modules", "var/LIY/Application Support/Tavrin/Icons" }) {
        auto target = fs::path(s_device->root()) / folder;
        fs::create_directories(target);
        fs::copy(fs::path(TAVRIN_DEVICE_IMAGE) / folder, target, fs::copy_options::recursive);
    }
    platform::configureScreen(390, 844, 3);
    NSRunLoop::mainRunLoop()->useManualClock(*platform::parseLocalDateTime("2024-03-05T09:05:00"));
    tavrin::installHooks(tavrin::HookGroup::SpringBoard);
}

// A container on screen, with the given primary pill.
rt::Ref<TavrinPillContainerViewController> showContainer(const char* primary)
{
    static rt::Ref<UIWindow> window;
    platform::writeDictionary(configPath, { { "activePill", Value(primary) } });
    if (window)
        rt::send(window.get(), UIView::sel_setHidden, true);
    window = rt::make<UIWindow>();
    rt::send(window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
    window->makeKeyAndVisible();
    auto container = create<TavrinPillContainerViewController>();
    rt::send(window.get(), UIView::sel_addSubview, container->view());
    rt::send(container->view(), UIView::sel_setFrame, window->bounds());
    NSRunLoop::mainRunLoop()->advance(1.0);
    return container;
}

void networkSampleLive(benchmark::State& state)
{
    platform::network::useLiveTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(getNetworkData());
    state.counters["interfaces"] = double(platform::network::interfaces().value_or(std::vector<platform::network::Interface> {}).size());
}
BENCHMARK(networkSampleLive)->Unit(benchmark::kMicrosecond);

// From the press to the committed frame with the volume pill in place; the
// pill is given back between presses (outside the timing).
void volumePressToCommittedPill(benchmark::State& state)
{
    setUpDevice();
    platform::network::useScriptedTable();
    auto container = showContainer("com.hollowmere.Tavrin.TimePill");
    auto* runLoop = NSRunLoop::mainRunLoop();
    for (auto _ : state) {
        platform::audio::pressVolumeButton(platform::audio::VolumeButton::Up);
        runLoop->runUntilIdle();
        state.PauseTiming();
        if (container->activePillIdentifier() != volumePill)
            state.SkipWithError("the volume pill did not come up");
        platform::audio::setSystemVolume(0.5f);
        runLoop->advance(2.5);
        state.ResumeTiming();
    }
}
BENCHMARK(volumePressToCommittedPill)->Unit(benchmark::kMicrosecond);

// A minute of device time with the network pill sampling a scripted table
// and nothing else happening: sixty samples and their label updates.
void networkLoopIdleMinute(benchmark::State& state)
{
    setUpDevice();
    platform::network::useScriptedTable();
    auto container = showContainer(networkPill);
    if (container->activePillIdentifier() != networkPill)
        state.SkipWithError("the network pill is not on show");
    auto* runLoop = NSRunLoop::mainRunLoop();
    uint32_t received = 0;
    for (auto _ : state) {
        received += 1 << 20;
        platform::network::setInterface("en0", { .receivedBytes = received });
        runLoop->advance(60.0);
    }
}
BENCHMARK(networkLoopIdleMinute)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
