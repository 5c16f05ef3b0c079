// SpringBoard's status bar with the host's hooks: a layout pass of the
// foreground view (the items placed, the cutout adjusted by the pill-hiding
// test) beside the two file reads that test may make (the settings and the
// blacklist); and opening an application, from the start of its process to
// its first committed frame.
//
// The host installs its SpringBoard hooks as it loads, so the program runs
// itself again as SpringBoard on iOS 14 when its environment does not say so.

#include "framework/TavrinSettings.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/SparkAppList.h"
#include "platform/springboard/ApplicationProcess.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/StatusBar.h"
#include "support/TemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char* blacklistIdentifier = "com.hollowmere.tavrinprefs.blacklist";
constexpr const char* blacklistKey = "Disabled Apps";

tavrin::test::TemporaryDeviceRoot* s_device = nullptr;
SpringBoard* s_springBoard = nullptr;

void setUpDevice()
{
    if (s_device)
        return;
    s_device = new tavrin::test::TemporaryDeviceRoot;
    std::filesystem::copy(TAVRIN_DEVICE_IMAGE, s_device->root(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    platform::writeDictionary(tavrin::settingsPath, { { "enableLS", true }, { "pillPosition", 0 } });
    SparkAppList::setAppList({ "com.example.one", "com.example.two", "com.example.three" }, blacklistIdentifier, blacklistKey);
    NSRunLoop::mainRunLoop()->useManualClock(1709629500);
    s_springBoard = SpringBoard::launch();
    s_springBoard->showWindows();
    NSRunLoop::mainRunLoop()->runUntilIdle();
    // An application in front, the cover sheet away: the test asks the blacklist.
    s_springBoard->setFrontMostApplication(SBApplication::applicationWithBundleIdentifier("com.apple.mobilesafari").get());
}

void BM_StatusBarLayoutPass(benchmark::State& state)
{
    setUpDevice();
    UIView* foreground = s_springBoard->statusBar()->foregroundView();
    for (auto _ : state) {
        foreground->setNeedsLayout();
        foreground->layoutIfNeeded();
    }
}
BENCHMARK(BM_StatusBarLayoutPass)->Unit(benchmark::kMicrosecond);

void BM_SettingsAndBlacklistReads(benchmark::State& state)
{
    setUpDevice();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrin::readSettingsDictionary());
        benchmark::DoNotOptimize(SparkAppList::getAppListForIdentifier(blacklistIdentifier, blacklistKey));
    }
}
BENCHMARK(BM_SettingsAndBlacklistReads)->Unit(benchmark::kMicrosecond);

void BM_OpenApplicationToFirstFrame(benchmark::State& state)
{
    setUpDevice();
    platform::ApplicationLaunch launch { TAVRIN_APP_PROGRAM, "com.apple.mobilesafari",
        { "--device-root", s_device->root(), "--os", "14.0", "--time", "1709629500" } };
    // The machine may be busy with other work: beside the wall time, the
    // processor time the application processes used is reported too.
    rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        platform::ApplicationProcess process;
        std::string error;
        if (!process.launch(launch, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        process.terminate();
        state.ResumeTiming();
    }
    rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    double used = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    state.counters["app_cpu_ms"] = benchmark::Counter(used * 1000 / double(state.iterations()));
}
BENCHMARK(BM_OpenApplicationToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}

int main(int argc, char** argv)
{
    const char* identifier = std::getenv("TAVRIN_BUNDLE_IDENTIFIER");
    if (!identifier || std::strcmp(identifier, "com.apple.springboard") != 0) {
        setenv("TAVRIN_BUNDLE_IDENTIFIER", "com.apple.springboard", 1);
        setenv("TAVRIN_OS_VERSION", "14.0", 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
