/*
 * Connects the Settings app to the simulated device. It launches the app with an application list
 * for the blacklist picker, adds the app's state to the process's state report, and answers the
 * runner's JSON requests by passing them to the settings driver. Each driver call returns an error
 * string, empty meaning success, which handleSettingsAppRequest turns into the ok or error reply.
 */
#include "sim/app/SettingsApp.h"

#include "platform/outside/Preferences/PreferencesApplication.h"
#include "platform/outside/SparkAppListUI/SparkAppListTableViewController.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/uikit/UIWindow.h"
#include "sim/settings/NavigationState.h"
#include "sim/settings/SettingsAppDriver.h"

#include <cmath>

namespace sim {

using nlohmann::json;

namespace {

// Yields an empty string when the member is missing or is not a string, so a request without an
// action reaches the unknown reply.
std::string stringArgument(const json& request, const char* name)
{
    auto it = request.find(name);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The pane's commands: {"cmd":"pane","action":A,...}.
std::string paneRequest(const json& request)
{
    namespace driver = settings;
    std::string action = stringArgument(request, "action");
    std::string key = stringArgument(request, "key");
    // A missing value becomes JSON null, which fails every type check below.
    const json& value = request.contains("value") ? request["value"] : json(nullptr);
    if (action == "open")
        return driver::openPane();
    if (action == "tap")
        return driver::tapRow(stringArgument(request, "label"));
    // Each action needs a value of its own type; a mismatch falls through to the unknown reply.
    if (action == "switch" && value.is_boolean())
        return driver::setSwitch(key, value.get<bool>());
    if (action == "slider" && value.is_number())
        return driver::setSlider(key, value.get<double>());
    // Only JSON integers pass: 1 selects a segment, while 1.0 is rejected.
    if (action == "segment" && value.is_number_integer())
        return driver::setSegment(key, value.get<long>());
    if (action == "color" && value.is_string())
        return driver::setColor(key, value.get<std::string>());
    // Both actions reach setText; the last argument is true only for text.
    if ((action == "text" || action == "type") && value.is_string())
        return driver::setText(key, value.get<std::string>(), action == "text");
    if (action == "scroll" && value.is_number())
        return driver::scrollPane(value.get<double>());
    return "unknown pane request";
}

}

void launchSettingsApp(UIView* statusBar)
{
    // The picker's list is built from the installed applications when the source is called, each
    // entry with its identifier, display name and icon.
    SparkAppListTableViewController::setApplicationSource([] {
        std::vector<SparkAppListApplication> applications;
        for (const auto& installed : platform::installedApplications()) {
            applications.push_back({ std::string(installed.bundleIdentifier), std::string(installed.displayName),
                platform::applicationIcon(installed.bundleIdentifier) });
        }
        return applications;
    });
    auto& application = PreferencesApplication::launch();
    // A null status bar is simply left out.
    if (statusBar)
        application.window()->addSubview(statusBar);
}

void addSettingsAppState(json& state)
{
    // For any other application in front, the state gets none of the five keys below.
    if (!PreferencesApplication::current())
        return;
    state["pane"] = settings::paneState();
    state["picker"] = settings::pickerState();
    state["keyboard"] = settings::keyboardState();
    state["navigation"] = settings::navigationState();
    state["list"] = settings::listState();
}

json handleSettingsAppRequest(const json& request)
{
    if (!PreferencesApplication::current())
        return { { "ok", false }, { "error", "the Settings app is not in front" } };
    std::string command = stringArgument(request, "cmd");
    std::string error;
    if (command == "pane")
        error = paneRequest(request);
    else if (command == "picker")
        error = settings::togglePicker(stringArgument(request, "bundleIdentifier"));
    else if (command == "back")
        error = settings::back();
    else if (command == "keyboard" && request.contains("show") && request["show"].is_boolean())
        settings::keyboard(request["show"].get<bool>());
    else
        error = "unknown request";
    if (!error.empty())
        return { { "ok", false }, { "error", error } };
    return { { "ok", true } };
}

}
