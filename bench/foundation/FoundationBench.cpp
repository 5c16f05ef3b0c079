/*
 * Times three foundation hot paths: a notification posted to a center holding forty registrations,
 * twenty of them under the posted name; a thousand timers falling due in one run-loop advance
 * under a manual clock; and a settings file read either through the platform's readDictionary or
 * by a raw read parsed with libplist. The two settings benchmarks share SettingsFile, which writes
 * the same thirty-key dictionary into a temporary device before the timed loop starts.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/PropertyList.h"

#include "support/TemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

namespace {

// Counts its deliveries so the posts have an observable effect.
class BenchObserver : public NSObject {
    RT_DECLARE_CLASS(BenchObserver)
public:
    static inline const rt::Sel<void(NSNotification*)> sel_observe { "observe:" };
    void observe(NSNotification*) { ++m_count; }
    int m_count { 0 };
};

RT_DEFINE_CLASS(BenchObserver, NSObject)
{
    // Registers observe: with the runtime so the center can dispatch to it by selector.
    rt::addMethod(cls, sel_observe, &BenchObserver::observe);
}

void postToTwentyObservers(benchmark::State& state)
{
    auto center = rt::make<NSNotificationCenter>();
    std::vector<rt::Ref<BenchObserver>> observers;
    for (int i = 0; i < 20; ++i) {
        observers.push_back(create<BenchObserver>());
        center->addObserver(observers.back(), BenchObserver::sel_observe, "TavrinUpdatePillNotification");
    }
    // Registrations for other names that the post passes over.
    for (int i = 0; i < 20; ++i)
        center->addObserver(observers[size_t(i)], BenchObserver::sel_observe, "TavrinUpdateForStatusBarStyle");
    for (auto _ : state)
        center->postNotificationName("TavrinUpdatePillNotification");
    // Passing the count on keeps the twenty deliveries per post from being optimised away.
    benchmark::DoNotOptimize(observers[0]->m_count);
}
BENCHMARK(postToTwentyObservers);

void runThousandDueTimers(benchmark::State& state)
{
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    // Each pass schedules 1000 timers due 0.001 * (i % 100) seconds ahead: for example, i = 999
    // gives 0.099 s. Every one is due within the 1.0 s advance, so all 1000 fire in each timed
    // advance, and with repeats off none is scheduled again.
    loop->useManualClock(1'000'000.0);
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i)
            NSTimer::scheduledTimerWithTimeInterval(0.001 * (i % 100), false, [&](NSTimer*) { ++fired; });
        // Scheduling happens while timing is paused, so only the advance that fires the timers is
        // measured.
        state.ResumeTiming();
        loop->advance(1.0);
    }
    benchmark::DoNotOptimize(fired);
    // Reports a per-timer rate: 1000 items for each iteration.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(runThousandDueTimers)->Unit(benchmark::kMicrosecond);

const char* const settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

// A settings file as the settings pane writes it: thirty keys of every kind.
Dictionary typicalSettings()
{
    Dictionary settings {
        { "enable", true }, { "enableLS", true }, { "pillPosition", 1 }, { "xInset", 18.0 }, { "yInset", 9.0 },
        { "pillScale", 1.0 }, { "textColor", "#FFFFFF" }, { "backgroundStyle", 2 }, { "hideBackground", false },
        { "dimming", true }, { "lockscreenPlatters", true }, { "enableDynamic", true }, { "swipeGesture", 0 },
        { "hideInLandscape", false }, { "enableNotifications", true }, { "notifContent", 0 },
        { "hideStockBanner", true }, { "notificationDuration", 10.0 }, { "tapToOpen", false },
        { "enableDevices", true }, { "outlookPeriod", 2 }, { "outlookCalendarPeriod", 2 }, { "combined", false },
        { "fullFormat", false }, { "leadingZero", false }, { "dateFormat", "dd/MM/yy" }, { "showPercent", true },
    };
    // The 27 fixed keys above plus these three module toggles make the thirty keys.
    for (const char* module : { "TimePill", "DatePill", "VolumePill" })
        settings[std::string("com.hollowmere.Tavrin.") + module] = true;
    return settings;
}

struct SettingsFile {
    // The body runs after the device member is constructed, so the file is written through the
    // temporary root already in place.
    SettingsFile() { platform::writeDictionary(settingsPath, typicalSettings()); }
    tavrin::test::TemporaryDeviceRoot device;
};

void readSettingsThroughReadDictionary(benchmark::State& state)
{
    SettingsFile file;
    for (auto _ : state) {
        // Each iteration loads and parses the whole file again, then reads "enable" so the result
        // is used.
        Dictionary settings = platform::readDictionary(settingsPath);
        benchmark::DoNotOptimize(platform::valueForKey(settings, "enable").boolValue());
    }
}
BENCHMARK(readSettingsThroughReadDictionary)->Unit(benchmark::kMicrosecond);

void readSettingsBytesAndParseWithLibplist(benchmark::State& state)
{
    SettingsFile file;
    std::string hostPath = file.device.hostPath(settingsPath);
    // The 64 KiB buffer is allocated once, outside the loop, so allocation is not timed; the file
    // is taken in a single read.
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t length = read(fd, buffer.data(), buffer.size());
        close(fd);
        plist_t root = nullptr;
        plist_from_memory(buffer.data(), uint32_t(length), &root);
        uint8_t enable = 0;
        plist_get_bool_val(plist_dict_get_item(root, "enable"), &enable);
        benchmark::DoNotOptimize(enable);
        // The parsed tree is freed in every iteration so that memory does not build up across
        // iterations.
        plist_free(root);
    }
}
BENCHMARK(readSettingsBytesAndParseWithLibplist)->Unit(benchmark::kMicrosecond);

}
