/*
 * Turns control requests that raise device events into calls on the platform's audio, network,
 * bluetooth and banner services. Each call answers {"ok":true} or {"ok":false,"error":…}.
 * handleEventRequest dispatches on "cmd", and the longer commands go to helpers. Those helpers
 * read fields through optionalText, optionalFlag and wholeNumber, which treat a missing key and a
 * key of the wrong JSON type alike. A command not listed here yields nullopt, so the caller can
 * pass the request on to its other handlers.
 */
#include "sim/springboard/EventRequests.h"

#include "platform/services/audio/SystemVolume.h"
#include "platform/services/banners/BannerPresenter.h"
#include "platform/services/bluetooth/BluetoothEvents.h"
#include "platform/services/network/InterfaceTable.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {

using json = nlohmann::json;

json ok()
{
    return { { "ok", true } };
}

json fail(std::string message)
{
    return { { "ok", false }, { "error", std::move(message) } };
}

std::optional<std::string> optionalText(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> optionalFlag(const json& request, const char* key)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

// A whole number within [low, high].
std::optional<long long> wholeNumber(const json& request, const char* key, double low, double high)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_number())
        return std::nullopt;
    double value = it->get<double>();
    // The value is read as a double, so a fractional or out-of-range number is refused. For
    // example, 3.0 gives 3, while 3.5, and anything outside [low, high], gives nullopt. The caller
    // picks bounds that fit its target type, which keeps the cast below in range.
    if (!std::isfinite(value) || value != std::floor(value) || value < low || value > high)
        return std::nullopt;
    return static_cast<long long>(value);
}

json net(const json& request)
{
    auto name = optionalText(request, "interface");
    // An empty name is refused here, while net-remove leaves that case to removeInterface.
    if (!name || name->empty())
        return fail("net needs an interface name");
    platform::network::InterfaceChange change;
    change.up = optionalFlag(request, "up");
    change.running = optionalFlag(request, "running");
    // rx and tx share one parse, each pair naming a key and the field it fills. An absent key
    // leaves its field unset. A present but bad value fails the whole request before setInterface
    // runs, so no part of the change is applied. The upper bound is uint32_t's maximum, which a
    // double holds exactly.
    for (auto [key, field] : { std::pair { "rx", &change.receivedBytes }, std::pair { "tx", &change.sentBytes } }) {
        if (!request.contains(key))
            continue;
        auto value = wholeNumber(request, key, 0, double(std::numeric_limits<uint32_t>::max()));
        if (!value)
            return fail(std::string("net ") + key + " is a whole number from 0 to 4294967295");
        *field = uint32_t(*value);
    }
    // A false result is reported as an unscripted table, the only reason this code names.
    if (!platform::network::setInterface(*name, change))
        return fail("the device's interface table is not scripted");
    return ok();
}

json bluetooth(const json& request)
{
    // A missing or non-string action becomes empty and falls to the final else. The address is
    // checked first, so a request lacking both reports the missing address.
    auto action = optionalText(request, "action").value_or("");
    auto address = optionalText(request, "address").value_or("");
    if (address.empty())
        return fail("bluetooth needs an address");
    bool done = false;
    if (action == "pair")
        done = platform::bluetooth::pair(address, optionalText(request, "name").value_or(""), optionalText(request, "image").value_or(""));
    else if (action == "connect" || action == "disconnect")
        done = platform::bluetooth::setConnected(address, action == "connect");
    else if (action == "unpair")
        done = platform::bluetooth::unpair(address);
    else
        return fail("bluetooth is pair, connect, disconnect or unpair");
    // Every action that was accepted but not done reports "no paired device", pair included.
    if (!done)
        return fail("no paired device " + address);
    return ok();
}

json accessory(const json& request)
{
    auto identifier = optionalText(request, "id").value_or("");
    auto category = wholeNumber(request, "category", std::numeric_limits<long>::min(), double(std::numeric_limits<long>::max() / 2));
    // Percent is not held to 0–100: any whole number within ±1e15 reaches reportAccessory as
    // given, so -1 or 150 pass.
    auto percent = wholeNumber(request, "percent", -1e15, 1e15);
    if (identifier.empty() || !category || !percent)
        return fail("accessory needs an identifier, a whole category and a whole percent");
    // charging and lowPower default to false and glyph to true when absent or not boolean.
    platform::bluetooth::AccessoryReport report { identifier, long(*category), *percent,
        optionalFlag(request, "charging").value_or(false), optionalFlag(request, "lowPower").value_or(false),
        optionalFlag(request, "glyph").value_or(true) };
    platform::bluetooth::reportAccessory(report);
    return ok();
}

json banner(const json& request)
{
    auto app = optionalText(request, "app").value_or("");
    if (app.empty())
        return fail("banner needs app=BUNDLEID");
    platform::banners::NotificationRequest notification;
    notification.bundleIdentifier = app;
    // Absent or non-string fields stay nullopt, so present can tell a missing title from an empty
    // one.
    notification.appName = optionalText(request, "appName");
    notification.title = optionalText(request, "title");
    notification.message = optionalText(request, "message");
    notification.iconName = optionalText(request, "icon");
    notification.identifier = optionalText(request, "id");
    notification.inList = optionalFlag(request, "list").value_or(false);
    platform::banners::present(notification);
    return ok();
}

}

std::optional<json> handleEventRequest(const json& request)
{
    const std::string command = request.value("cmd", "");
    if (command == "press") {
        std::string button = request.value("button", "");
        if (button != "volume-up" && button != "volume-down")
            return fail("press is volume-up or volume-down");
        platform::audio::pressVolumeButton(button == "volume-up" ? platform::audio::VolumeButton::Up : platform::audio::VolumeButton::Down);
        return ok();
    }
    if (command == "volume") {
        auto it = request.find("level");
        // The level is range-checked as a double before being narrowed to float. For example, 0.5
        // passes, while 1.2, -0.1 or the string "0.5" fail.
        if (it == request.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 || it->get<double>() > 1)
            return fail("volume needs a level from 0 to 1");
        platform::audio::setSystemVolume(it->get<float>());
        return ok();
    }
    if (command == "net")
        return net(request);
    if (command == "net-remove") {
        auto name = optionalText(request, "interface");
        // Without an interface key the error ends in an empty name.
        if (!name || !platform::network::removeInterface(*name))
            return fail("no interface " + name.value_or(""));
        return ok();
    }
    if (command == "bluetooth")
        return bluetooth(request);
    if (command == "accessory")
        return accessory(request);
    if (command == "banner")
        return banner(request);
    return std::nullopt;
}

}
