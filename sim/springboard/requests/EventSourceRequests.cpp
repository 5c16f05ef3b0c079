// The event pills' sources: volume buttons and level, accessory reports,
// bluetooth devices, banners and the interface table.
//   {"cmd":"press","button":"volume-up|volume-down"}
//   {"cmd":"volume","level":L}
//   {"cmd":"accessory","id":ID,"category":N,"percent":P,"charging":B,"lowPower":B,"glyph":B}
//   {"cmd":"net","interface":NAME,["up":B],["running":B],["rx":N],["tx":N]}
//   {"cmd":"net-remove","interface":NAME}
//   {"cmd":"bluetooth","action":"pair|connect|disconnect|unpair","address":A,["name":N],["image":I]}
//   {"cmd":"banner","app":ID,["appName"],["title"],["message"],["icon"],["id"],["list":B]}

#include "platform/services/audio/SystemVolume.h"
#include "platform/services/banners/BannerPresenter.h"
#include "platform/services/bluetooth/BluetoothEvents.h"
#include "platform/services/network/InterfaceTable.h"
#include "sim/springboard/ControlRequests.h"

#include <limits>

namespace sim {

namespace {

using nlohmann::json;

// An event's sources answer at once, whether it was raised or refused; the
// run loop goes on to what the event set off before the answer leaves.
json settled(json answer)
{
    // Every answer, done or failed, passes through here, so even a refused request returns only
    // after the run loop is idle.
    runUntilIdle();
    return answer;
}

const ControlRequestRegistration pressRequest { "press", [](const json& request, ControlRequestContext&) {
    // A missing button reads as an empty name and is refused.
    std::string button = request.value("button", "");
    if (button != "volume-up" && button != "volume-down")
        return settled(requestFailed("press is volume-up or volume-down"));
    platform::audio::pressVolumeButton(button == "volume-up" ? platform::audio::VolumeButton::Up : platform::audio::VolumeButton::Down);
    return settled(requestDone());
} };

const ControlRequestRegistration volumeRequest { "volume", [](const json& request, ControlRequestContext&) {
    double level = 0;
    // Both ends are allowed: 0 and 1 pass, 1.01 is refused; the level is narrowed to float for the
    // system volume.
    if (!requestNumber(request, "level", level) || level < 0 || level > 1)
        return settled(requestFailed("volume needs a level from 0 to 1"));
    platform::audio::setSystemVolume(float(level));
    return settled(requestDone());
} };

const ControlRequestRegistration netRequest { "net", [](const json& request, ControlRequestContext&) {
    auto name = requestText(request, "interface");
    if (!name || name->empty())
        return settled(requestFailed("net needs an interface name"));
    platform::network::InterfaceChange change;
    // requestFlag's answer is passed on as it is, so a flag left out is not turned into false
    // here.
    change.up = requestFlag(request, "up");
    change.running = requestFlag(request, "running");
    // rx and tx are touched only when present; each must be a whole number within uint32_t, so
    // 4294967295 passes while 4294967296 or -1 is refused.
    for (auto [key, field] : { std::pair { "rx", &change.receivedBytes }, std::pair { "tx", &change.sentBytes } }) {
        if (!request.contains(key))
            continue;
        auto value = requestWholeNumber(request, key, 0, double(std::numeric_limits<uint32_t>::max()));
        if (!value)
            return settled(requestFailed(std::string("net ") + key + " is a whole number from 0 to 4294967295"));
        *field = uint32_t(*value);
    }
    // Any failure of setInterface is answered as an unscripted table; main.cpp calls
    // useScriptedTable only under the manual clock.
    if (!platform::network::setInterface(*name, change))
        return settled(requestFailed("the device's interface table is not scripted"));
    return settled(requestDone());
} };

const ControlRequestRegistration netRemoveRequest { "net-remove", [](const json& request, ControlRequestContext&) {
    auto name = requestText(request, "interface");
    // A missing name and an unknown one give the same failure, the missing one with an empty name
    // after "no interface ".
    if (!name || !platform::network::removeInterface(*name))
        return settled(requestFailed("no interface " + name.value_or("")));
    return settled(requestDone());
} };

const ControlRequestRegistration bluetoothRequest { "bluetooth", [](const json& request, ControlRequestContext&) {
    auto action = requestText(request, "action").value_or("");
    auto address = requestText(request, "address").value_or("");
    // The address is checked before the action, so an unknown action without an address is
    // answered as a missing address.
    if (address.empty())
        return settled(requestFailed("bluetooth needs an address"));
    bool done = false;
    // Pairing passes an empty name or image when none is given.
    if (action == "pair")
        done = platform::bluetooth::pair(address, requestText(request, "name").value_or(""), requestText(request, "image").value_or(""));
    else if (action == "connect" || action == "disconnect")
        done = platform::bluetooth::setConnected(address, action == "connect");
    else if (action == "unpair")
        done = platform::bluetooth::unpair(address);
    else
        return settled(requestFailed("bluetooth is pair, connect, disconnect or unpair"));
    // Any action the platform refuses, pairing included, is answered as an unknown paired device.
    if (!done)
        return settled(requestFailed("no paired device " + address));
    return settled(requestDone());
} };

const ControlRequestRegistration accessoryRequest { "accessory", [](const json& request, ControlRequestContext&) {
    auto identifier = requestText(request, "id").value_or("");
    // The category must be whole and lie between long's lower end and half its upper end, and the
    // percent within plus or minus 1e15; the percent may be negative, such as -1.
    auto category = requestWholeNumber(request, "category", std::numeric_limits<long>::min(), double(std::numeric_limits<long>::max() / 2));
    auto percent = requestWholeNumber(request, "percent", -1e15, 1e15);
    if (identifier.empty() || !category || !percent)
        return settled(requestFailed("accessory needs an identifier, a whole category and a whole percent"));
    // charging and lowPower default to false and glyph to true when left out.
    platform::bluetooth::AccessoryReport report { identifier, long(*category), *percent,
        requestFlag(request, "charging").value_or(false), requestFlag(request, "lowPower").value_or(false),
        requestFlag(request, "glyph").value_or(true) };
    platform::bluetooth::reportAccessory(report);
    return settled(requestDone());
} };

const ControlRequestRegistration bannerRequest { "banner", [](const json& request, ControlRequestContext&) {
    auto app = requestText(request, "app").value_or("");
    if (app.empty())
        return settled(requestFailed("banner needs app=BUNDLEID"));
    platform::banners::NotificationRequest notification;
    notification.bundleIdentifier = app;
    // The optional texts are handed on as requestText answers them, so a missing title is not
    // turned into an empty one here.
    notification.appName = requestText(request, "appName");
    notification.title = requestText(request, "title");
    notification.message = requestText(request, "message");
    notification.iconName = requestText(request, "icon");
    notification.identifier = requestText(request, "id");
    // list defaults to false.
    notification.inList = requestFlag(request, "list").value_or(false);
    platform::banners::present(notification);
    return settled(requestDone());
} };

}

}
