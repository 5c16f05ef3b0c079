// An application of the simulated device, in a process of its own.
// SpringBoard starts it when the application is opened (see
// platform/springboard/ApplicationProcess.h for the channel):
//
//   tavrin-app --bundle-identifier ID --control-fd N --device-root DIR
//              [--os V] [--width W] [--height H] [--scale S] [--idiom phone|pad]
//              [--locale L] [--timezone Z] [--time SECONDS] [--orientation 1-4]
//
// It sets the platform up as the device describes it, lets the loader inject
// what its configuration names for this application (as for SpringBoard),
// shows its screen with its own status bar, which asks for the application's
// style, commits its first frame and answers "ready STYLE". Then it answers
// "state" with what it knows of itself, and JSON requests ("render",
// "touch", "statusbar-override" when the device's override changed, the
// Settings app's own), and ends on "quit" or when the channel closes.

#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/LineChannel.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/runtime/Class.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/StatusBar.h"
#include "platform/springboard/StatusBarOverrides.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewAnimator.h"
#include "sim/app/SettingsApp.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/springboard/StatusBarState.h"
#include "sim/springboard/TweakLoader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <optional>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

// The loader's name for every process that runs UIKit.
constexpr const char* uikitBundleIdentifier = "com.apple.UIKit";

// The classes whose replaced methods the state reports.
constexpr const char* observedClasses[] = {
    "UIStatusBar_Base", "UIStatusBar_Modern", "UIStatusBar", "_UIStatusBar", "_UIStatusBarForegroundView",
    "UIStatusBarForegroundView", "_UIStatusBarPillView", "UIStatusBarItemView", "UIView", "UIWindow",
    "UIViewController", "UIApplication", "NCNotificationShortLookView",
};

struct MethodSnapshot {
    std::string className;
    std::map<rt::SEL, rt::IMP> own;
    std::vector<rt::SEL> answered;
};

std::vector<MethodSnapshot> snapshotMethods()
{
    std::vector<MethodSnapshot> snapshots;
    for (const char* name : observedClasses) {
        MethodSnapshot snapshot { name, {}, {} };
        if (rt::Class* cls = rt::getClass(name)) {
            for (const auto& method : cls->ownMethods())
                snapshot.own[method.sel] = method.imp;
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

// "Class selector" for every method that was replaced since the snapshot:
// a method the class answered before whose own implementation changed.
json replacedMethods(const std::vector<MethodSnapshot>& before)
{
    json hooks = json::array();
    for (const auto& snapshot : before) {
        rt::Class* cls = rt::getClass(snapshot.className);
        if (!cls)
            continue;
        for (const auto& method : cls->ownMethods()) {
            auto previous = snapshot.own.find(method.sel);
            bool changed = previous == snapshot.own.end() ? cls->superclass() && cls->superclass()->respondsTo(method.sel) : previous->second != method.imp;
            if (changed)
                hooks.push_back(snapshot.className + " " + rt::selectorName(method.sel));
        }
    }
    return hooks;
}

// {"cmd":"touch","phase":"down|move|up","x":X,"y":Y} on the application's
// own screen.
json touch(const json& request)
{
    auto number = [&](const char* name) { return request.contains(name) && request[name].is_number() ? std::optional(request[name].get<double>()) : std::nullopt; };
    std::string phase = request.value("phase", "");
    auto x = number("x"), y = number("y");
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return { { "ok", false }, { "error", "touch needs x and y" } };
    CGPoint point { *x, *y };
    if (phase == "down")
        platform::touchDown(point);
    else if (phase == "move")
        platform::touchMove(point);
    else if (phase == "up")
        platform::touchUp(point);
    else
        return { { "ok", false }, { "error", "touch phase is down, move or up" } };
    return { { "ok", true } };
}

bool writeLine(int fd, const std::string& text)
{
    std::string line = text + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        ssize_t count = ::write(fd, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += std::size_t(count);
    }
    return true;
}

}

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    std::signal(SIGPIPE, SIG_IGN);

    std::map<std::string, std::string> options { { "--os", "14.0" }, { "--width", "390" }, { "--height", "844" }, { "--scale", "3" },
        { "--idiom", "phone" }, { "--locale", "en_US" }, { "--timezone", "UTC" }, { "--time", "0" }, { "--orientation", "1" } };
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    const std::string bundleIdentifier = options["--bundle-identifier"];
    const platform::InstalledApplication* installed = platform::installedApplication(bundleIdentifier);
    int controlFD = std::atoi(options["--control-fd"].c_str());
    if (!installed || controlFD <= 2 || options["--device-root"].empty()) {
        std::fprintf(stderr, "tavrin-app: needs an installed --bundle-identifier, --control-fd and --device-root\n");
        return 2;
    }

    platform::setDeviceRoot(options["--device-root"]);
    if (!platform::setOperatingSystemVersion(options["--os"]))
        return 2;
    platform::setMainBundleIdentifier(bundleIdentifier);
    platform::configureScreen(std::strtod(options["--width"].c_str(), nullptr), std::strtod(options["--height"].c_str(), nullptr),
        std::strtod(options["--scale"].c_str(), nullptr));
    platform::setUserInterfaceIdiom(options["--idiom"] == "pad" ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone);
    platform::setDeviceLocale(options["--locale"]);
    platform::setDeviceTimeZone(options["--timezone"]);
    platform::setScreenOrientation(std::atol(options["--orientation"].c_str()));
    NSRunLoop* runLoop = NSRunLoop::mainRunLoop();
    runLoop->useManualClock(std::strtod(options["--time"].c_str(), nullptr));
    UIApplication::sharedApplication();

    auto before = snapshotMethods();
    auto loaded = sim::loadInjectedLibraries(std::vector<std::string> { bundleIdentifier, uikitBundleIdentifier });
    bool hostLoaded = false;
    for (const auto& library : loaded)
        hostLoaded = hostLoaded || library == sim::hostLibrarySystemPath;
    json hooks = replacedMethods(before);

    // The device's status-bar override reaches the application's status bar too.
    platform::loadStatusBarOverrides();
    // The application's screen, with its own status bar on top.
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto window = create<UIWindow>();
    window->setFrame(screen);
    bool dark = installed->statusBarStyle == platform::StatusBarStyleLightContent;
    window->setBackgroundColor(dark ? UIColor::blackColor() : UIColor::whiteColor());
    auto statusBar = UIStatusBar_Base::statusBarForCurrentSystem(CGRect { { 0, 0 }, { screen.size.width, platform::statusBarHeight() } });
    window->addSubview(statusBar.get());
    window->makeKeyAndVisible();
    if (bundleIdentifier == sim::settingsAppIdentifier)
        sim::launchSettingsApp(statusBar.get());
    rt::send(statusBar.get(), UIStatusBar_Base::sel_requestStyle, installed->statusBarStyle);
    runLoop->runUntilIdle();

    if (!writeLine(controlFD, "ready " + std::to_string(installed->statusBarStyle)))
        return 1;
    platform::LineChannel control(controlFD);
    std::string line;
    while (control.next(line)) {
        if (line == "quit")
            break;
        if (!line.empty() && line[0] == '{') {
            // A request for the application's own screen (the Settings app's).
            json request = json::parse(line, nullptr, false);
            json response;
            // The application's clock only moves when SpringBoard says how
            // far: a request may carry the device's time.
            if (request.is_object()) {
                if (auto time = request.find("time"); time != request.end() && time->is_number() && time->get<double>() > runLoop->now())
                    runLoop->advance(time->get<double>() - runLoop->now());
            }
            if (!request.is_object())
                response = { { "ok", false }, { "error", "a request is a JSON object" } };
            else if (request.value("cmd", "") == "render") {
                // Draws the application's screen into a file SpringBoard shows,
                // as raw pixels: compressing them costs more than the drawing.
                runLoop->runUntilIdle();
                response = { { "ok", platform::writeScreenPixels(request.value("path", "")) } };
                // Until when the picture goes on moving, so that the device
                // asks for the next ones.
                if (double until = platform::ViewAnimator::animatingUntil(); until > runLoop->now())
                    response["animatingUntil"] = until;
            } else if (request.value("cmd", "") == "rotate") {
                // The device turned: the application's windows take the
                // screen's turned bounds, as windows that follow the
                // interface orientation do.
                platform::setScreenOrientation(request.value("orientation", 1L));
                CGRect turnedScreen = UIScreen::mainScreen()->bounds();
                for (UIWindow* turned : UIWindow::allWindows()) {
                    rt::send(turned, UIView::sel_setFrame, turnedScreen);
                    turned->setNeedsLayout();
                }
                CGRect bar = statusBar->frame();
                bar.size.width = turnedScreen.size.width;
                rt::send(static_cast<UIView*>(statusBar.get()), UIView::sel_setFrame, bar);
                response = { { "ok", true } };
            } else if (request.value("cmd", "") == "statusbar-override") {
                // SpringBoard changed the device's override.
                platform::loadStatusBarOverrides();
                response = { { "ok", true } };
            } else if (request.value("cmd", "") == "touch") {
                // A touch SpringBoard found on the application's scene.
                response = touch(request);
            } else
                response = sim::handleSettingsAppRequest(request);
            runLoop->runUntilIdle();
            if (!writeLine(controlFD, response.dump(-1, ' ', false, json::error_handler_t::replace)))
                break;
            continue;
        }
        // "state", or "state TIME" with the device's time to catch up to.
        if (line.rfind("state", 0) != 0 || (line.size() > 5 && line[5] != ' ')) {
            writeLine(controlFD, json { { "error", "unknown request" } }.dump());
            continue;
        }
        if (line.size() > 6) {
            char* end = nullptr;
            double time = std::strtod(line.c_str() + 6, &end);
            if (end && *end == '\0' && std::isfinite(time) && time > runLoop->now())
                runLoop->advance(time - runLoop->now());
        }
        runLoop->runUntilIdle();
        CGRect bounds = UIScreen::mainScreen()->bounds();
        json screenState { { "width", bounds.size.width }, { "height", bounds.size.height }, { "orientation", UIScreen::mainScreen()->interfaceOrientation() } };
        json state { { "bundleIdentifier", bundleIdentifier }, { "hostLoaded", hostLoaded }, { "hooks", hooks },
            { "statusBar", sim::statusBarState(statusBar.get()) }, { "screen", std::move(screenState) } };
        sim::addSettingsAppState(state);
        if (!writeLine(controlFD, state.dump(-1, ' ', false, json::error_handler_t::replace)))
            break;
    }
    std::fflush(nullptr);
    _exit(0);
}
