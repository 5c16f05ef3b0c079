/*
 * Records the product's notifications from the default centre as JSON, for the state dump to read
 * later. One observer, installed once, filters posts by name prefix and converts each post into an
 * Entry at posting time. Later changes to the posted objects therefore leave the record as it was.
 * A mutex guards the shared entries between the observer, the two readers and the two ways of
 * clearing.
 */
#include "sim/springboard/NotificationLog.h"

#include "platform/foundation/NSMutableArray.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/runtime/Class.h"
#include "platform/uikit/UIImage.h"
#include "sim/state/PropertyListJson.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

// object holds the posted object's class name, or null, and userInfo holds the info already
// converted.
struct Entry {
    std::string name;
    json object;
    json userInfo;
};

// Shared by the observer, the readers and both clearing paths, and touched only under this lock.
std::mutex s_mutex;
std::vector<Entry> s_entries;

bool isLogged(std::string_view name)
{
    // The prefix match is case-sensitive, so "TavrinX" is logged and "tavrinX" is not.
    return name.starts_with("Tavrin") || name.starts_with("EKRS");
}

// Lists that hold themselves would never end; nothing posted nests this deep.
constexpr int maximumDepth = 32;

// Numbers, strings, lists and named images as what they hold; any other
// object as its class name.
json objectJson(rt::Object* object, int depth)
{
    if (!object)
        return nullptr;
    // The class name is read first, so it can stand in for any object past the depth limit.
    std::string className = rt::classOf(object)->name();
    if (depth > maximumDepth)
        return className;
    if (auto* number = rt::cast<NSNumber>(object))
        return toJson(number->value());
    if (auto* string = rt::cast<NSString>(object))
        return string->string();
    if (auto* array = rt::cast<NSMutableArray>(object)) {
        json elements = json::array();
        for (const auto& element : array->objects())
            elements.push_back(objectJson(element.get(), depth + 1));
        return elements;
    }
    // An image with an empty name falls through to its class name.
    if (auto* image = rt::cast<UIImage>(object); image && !image->name().empty())
        return image->name();
    return className;
}

// Depth rises by one per level, whether the nesting is in Value arrays, dictionaries or object
// arrays, so the limit counts every kind of nesting.
json valueJson(const Value& value, int depth)
{
    switch (value.type()) {
    case Value::Type::Object:
        return objectJson(value.object().get(), depth);
    case Value::Type::Array: {
        json elements = json::array();
        for (const auto& element : value.asArray())
            elements.push_back(valueJson(element, depth + 1));
        return elements;
    }
    case Value::Type::Dictionary: {
        json members = json::object();
        for (const auto& [key, element] : value.asDictionary())
            members[key] = valueJson(element, depth + 1);
        return members;
    }
    default:
        return toJson(value);
    }
}

json userInfoJson(const Dictionary& userInfo)
{
    json result = json::object();
    for (const auto& [key, value] : userInfo)
        result[key] = valueJson(value, 0);
    return result;
}

}

void startNotificationLog()
{
    // The flag is a plain static, so the header asks for a single call before the product loads. A
    // repeated call returns early and does not add a second observer, which would log every post
    // twice.
    static bool started = false;
    if (started)
        return;
    started = true;
    NSNotificationCenter::defaultCenter()->addObserverForName(std::nullopt, nullptr, [](NSNotification* notification) {
        if (!isLogged(notification->name()))
            return;
        rt::Object* object = notification->object();
        // The entry is converted before the lock is taken, so the mutex is held only for the push.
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
    // The first round seen only records the number. For example, rounds 4, 4, 5 clear the log
    // once, at 5.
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
