// The SpringBoard process of the simulated device. The device supervisor
// starts it with the device's description (see SpringBoardOptions.h); it sets
// the platform up, launches SpringBoard, injects the libraries of the loader
// configuration, shows the windows, runs until idle, then serves the control
// channel (see ControlServer.h).

#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/WriteBehind.h"
#include "platform/services/network/InterfaceTable.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/StatusBarOverrides.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "sim/scenario/Numbers.h"
#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/ControlServer.h"
#include "sim/springboard/NotificationLog.h"
#include "sim/springboard/DarwinLog.h"
#include "sim/springboard/ScreenStream.h"
#include "sim/springboard/SpringBoardOptions.h"
#include "sim/springboard/TweakLoader.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <csignal>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char* bundleIdentifier = "com.apple.springboard";
// The status of a process whose leak check at its end found leaks, as the
// sanitizer's own check at exit gives.
[[maybe_unused]] constexpr int leakFoundStatus = 23;

double wallClockNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}

// The scenario's commands given before `boot` (the interface table, paired
// devices, the volume) are the device's state as the product first sees it.
// On the real clock the application in front draws its own status bar, so
// its screen is asked for again as each minute begins, and its time moves on
// with the device's.
static void showApplicationEveryMinute()
{
    double now = platform::now();
    NSRunLoop::mainRunLoop()->schedule(std::floor(now / 60) * 60 + 60, [] {
        if (SpringBoard* springBoard = SpringBoard::sharedApplication())
            springBoard->showApplicationFrame();
        showApplicationEveryMinute();
    });
}

static bool answerBootRequests(const std::string& path, const std::string& os)
{
    std::ifstream stream(path);
    auto requests = nlohmann::json::parse(stream, nullptr, false);
    if (!requests.is_array()) {
        std::fprintf(stderr, "springboard: unreadable boot requests %s\n", path.c_str());
        return false;
    }
    for (const auto& request : requests) {
        auto handler = request.is_object() && request.value("cmd", nlohmann::json()).is_string()
            ? sim::controlRequestHandler(request["cmd"].get<std::string>()) : nullptr;
        sim::ControlRequestContext context { os };
        auto response = handler ? handler(request, context) : sim::requestFailed("unknown request");
        if (!response.value("ok", false)) {
            std::fprintf(stderr, "springboard: %s\n", response.value("error", std::string("a boot request failed")).c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    std::signal(SIGPIPE, SIG_IGN);

    sim::SpringBoardOptions options;
    std::string error;
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "springboard: %s\n", error.c_str());
        return 2;
    }

    platform::setDeviceRoot(options.deviceRoot);
    const sim::DeviceConfiguration& device = options.device;
    if (!platform::setOperatingSystemVersion(device.os)) {
        std::fprintf(stderr, "springboard: bad OS version %s\n", device.os.c_str());
        return 2;
    }
    platform::setMainBundleIdentifier(bundleIdentifier);
    platform::configureScreen(device.width, device.height, device.scale);
    platform::setUserInterfaceIdiom(device.idiom == "pad" ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone);
    platform::setDeviceLocale(device.locale);
    if (!platform::setDeviceTimeZone(device.timezone)) {
        std::fprintf(stderr, "springboard: unknown time zone %s\n", device.timezone.c_str());
        return 2;
    }

    double start = wallClockNow();
    if (options.time) {
        start = *options.time;
    } else if (options.nowGiven) {
        auto parsed = platform::parseLocalDateTime(device.now);
        if (!parsed) {
            std::fprintf(stderr, "springboard: bad date-time %s\n", device.now.c_str());
            return 2;
        }
        start = *parsed;
    }
    NSRunLoop* runLoop = NSRunLoop::mainRunLoop();
    if (options.manualClock) {
        runLoop->useManualClock(start);
        // A scenario device's interfaces are the script's, not the machine's.
        platform::network::useScriptedTable();
    }
    else
        runLoop->useRealClock();

    sim::startNotificationLog();
    sim::startDarwinLog();
    SpringBoard* springBoard = SpringBoard::launch();
    // An override set before a restart stays, as on a simulator.
    platform::loadStatusBarOverrides();
    // Applications run on a device of the same description.
    springBoard->setApplicationLaunchArguments({ "--device-root", options.deviceRoot, "--os", device.os, "--width", sim::formatNumber(device.width),
        "--height", sim::formatNumber(device.height), "--scale", sim::formatNumber(device.scale), "--idiom", device.idiom, "--locale", device.locale,
        "--timezone", device.timezone });
    if (!options.bootRequests.empty() && !answerBootRequests(options.bootRequests, device.os))
        return 2;
    sim::loadInjectedLibraries(bundleIdentifier);
    springBoard->showWindows();
    if (options.eventsFD >= 0 && !options.manualClock) {
        sim::ScreenStream::start(options.eventsFD);
        showApplicationEveryMinute();
    }
    runLoop->runUntilIdle();

    int inputFD = options.controlFD >= 0 ? options.controlFD : STDIN_FILENO;
    int outputFD = options.controlFD >= 0 ? options.controlFD : STDOUT_FILENO;
    sim::ControlServer server(device.os);
    if (options.manualClock)
        server.serveManual(inputFD, outputFD);
    else
        server.serveReal(inputFD, outputFD);
    std::fflush(nullptr);
    // A choice handed to the writer is on disk before the process goes.
    platform::waitForWritesBehind();
#if defined(__SANITIZE_ADDRESS__)
    // Built with the address sanitizer, the process reports what nothing can
    // reach any more before it goes, and says so in its status.
    if (__lsan_do_recoverable_leak_check())
        _exit(leakFoundStatus);
#endif
    // Objects of the product live for the life of the process; leave without
    // running their destructors, as the device does when it kills a process.
    _exit(0);
}
