/*
 * Adds SpringBoard's side of the device to a state object that is already built. The container's
 * foreground colour and the springboard fields are written only into objects the state already
 * holds under those names. Posted, notifications, statusBar, controlCenter and overlays are
 * written only when the keys ask for them. Without a running SpringBoard, statusBar, controlCenter
 * and app become null and overlays an empty array whatever the keys say, and nothing else on
 * SpringBoard's side is read.
 */
#include "sim/springboard/SystemState.h"

#include "framework/TavrinPillContainer.h"
#include "platform/springboard/ProductMessages.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/UIColor.h"
#include "sim/springboard/NotificationLog.h"
#include "sim/springboard/StatusBarState.h"

namespace sim {

namespace {

using nlohmann::json;

// "white", "black", or null for any other colour or none.
json colorName(UIColor* color)
{
    // Components are compared exactly, so a colour must be opaque and exactly 1 or exactly 0 in
    // every channel: (1, 1, 1, 0.5) gives null for its alpha, and (0.99, 1, 1, 1) gives null too.
    // A colour whose components cannot be read also gives null.
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (!color || !color->getRed(&red, &green, &blue, &alpha) || alpha < 1)
        return nullptr;
    if (red == 1 && green == 1 && blue == 1)
        return "white";
    if (red == 0 && green == 0 && blue == 0)
        return "black";
    return nullptr;
}

json applicationState(SpringBoard* springBoard)
{
    auto line = springBoard->frontApplicationState();
    if (!line)
        return nullptr;
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object, so it and any non-object answer such as an array both become null.
    json state = json::parse(*line, nullptr, false);
    return state.is_object() ? state : json(nullptr);
}

}

void addSystemState(json& state, const StateKeys& keys)
{
    if (state.contains("container") && state["container"].is_object()) {
        auto container = platform::sharedInstanceOfClassNamed("TavrinPillContainerViewController");
        rt::Ref<UIColor> color = rt::send(container.get(), TavrinPillContainer::sel_foregroundColor);
        state["container"]["foregroundColor"] = colorName(color.get());
    }
    if (keys.wants("posted"))
        state["posted"] = postedNotificationNames();
    if (keys.wants("notifications"))
        state["notifications"] = postedNotifications();

    SpringBoard* springBoard = SpringBoard::sharedApplication();
    if (!springBoard) {
        state["statusBar"] = nullptr;
        state["controlCenter"] = nullptr;
        state["app"] = nullptr;
        state["overlays"] = json::array();
        return;
    }
    // The application is asked first, whatever is asked for: one found dead
    // changes what SpringBoard shows.
    state["app"] = applicationState(springBoard);
    if (state.contains("springboard") && state["springboard"].is_object()) {
        state["springboard"]["screenOn"] = springBoard->isScreenOn();
        auto front = springBoard->accessibilityFrontMostApplication();
        state["springboard"]["showingHomescreen"] = springBoard->isShowingHomescreen();
        state["springboard"]["frontApplication"] = front ? json(rt::send(front.get(), SBApplication::sel_bundleIdentifier)) : json(nullptr);
    }
    if (keys.wants("statusBar"))
        state["statusBar"] = statusBarState(springBoard->statusBar());
    if (keys.wants("controlCenter"))
        state["controlCenter"] = springBoard->isControlCenterShown() ? json { { "statusBar", statusBarState(springBoard->controlCenterStatusBar()) } } : json(nullptr);
    if (keys.wants("overlays"))
        state["overlays"] = springBoard->overlayServices();
}

}
