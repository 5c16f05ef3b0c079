#include "sim/springboard/NotificationLog.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/Class.h"
#include "sim/state/PropertyListJson.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

struct Entry {
    std::string name;
    json object;
    json userInfo;
};

std::mutex s_mutex;
std::vector<Entry> s_entries;

bool isLogged(std::string_view name)
{
    return name.starts_with("Tavrin") || name.starts_with("EKRS");
}

// User info as JSON; an object stands as its class name.
json userInfoJson(const Dictionary& userInfo)
{
    json result = json::object();
    for (const auto& [key, value] : userInfo) {
        if (value.isObject())
            result[key] = value.object() ? json(rt::classOf(value.object().get())->name()) : json(nullptr);
        else
            result[key] = toJson(value);
    }
    return result;
}

}

void startNotificationLog()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    NSNotificationCenter::defaultCenter()->addObserverForName(std::nullopt, nullptr, [](NSNotification* notification) {
        if (!isLogged(notification->name()))
            return;
        rt::Object* object = notification->object();
        Entry entry { notification->name(), object ? json(rt::classOf(object)->name()) : json(nullptr), userInfoJson(notification->userInfo()) };
        std::lock_guard lock(s_mutex);
        s_entries.push_back(std::move(entry));
    });
}

void clearNotificationLog()
{
    std::lock_guard lock(s_mutex);
    s_entries.clear();
}

void noteNotificationRound(long long round)
{
    static std::optional<long long> s_round;
    std::lock_guard lock(s_mutex);
    if (s_round && *s_round != round)
        s_entries.clear();
    s_round = round;
}

json postedNotificationNames()
{
    std::lock_guard lock(s_mutex);
    json names = json::array();
    for (const auto& entry : s_entries)
        names.push_back(entry.name);
    return names;
}

json postedNotifications()
{
    std::lock_guard lock(s_mutex);
    json notifications = json::array();
    for (const auto& entry : s_entries)
        notifications.push_back({ { "name", entry.name }, { "object", entry.object }, { "userInfo", entry.userInfo } });
    return notifications;
}

}
