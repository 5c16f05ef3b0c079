/*
 * Stores lists of bundle identifiers under keys of one property list per identifier in the
 * device's preferences folder, and exposes the three operations to the runtime as class methods.
 * The path is refused for identifiers that could leave that folder; a refused path reads as an
 * empty list and makes a write fail.
 */
#include "SparkAppList.h"

#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <set>

RT_DEFINE_CLASS(SparkAppList, NSObject)
{
    // Registered on the metaclass with type encodings, so callers send these messages to the class
    // itself.
    rt::addMethod(meta, sel_doesIdentifier_andKey_containBundleIdentifier,
        [](rt::Object*, rt::SEL, std::string identifier, std::string key, std::string bundleIdentifier) {
            return doesIdentifier(identifier, key, bundleIdentifier);
        },
        "B@:@@@");
    rt::addMethod(meta, sel_getAppListForIdentifier_andKey,
        [](rt::Object*, rt::SEL, std::string identifier, std::string key) {
            return getAppListForIdentifier(identifier, key);
        },
        "@@:@@");
    rt::addMethod(meta, sel_setAppList_forIdentifier_andKey,
        [](rt::Object*, rt::SEL, std::vector<std::string> list, std::string identifier, std::string key) {
            return setAppList(list, identifier, key);
        },
        "B@:@@@");
}

std::optional<std::string> SparkAppList::pathForIdentifier(const std::string& identifier)
{
    if (identifier.empty() || identifier == "." || identifier == ".." || identifier.find('/') != std::string::npos
        || identifier.find('\0') != std::string::npos)
        return std::nullopt;
    return "/var/jb/vmo/Library/Preferences/" + identifier + ".plist";
}

std::vector<std::string> SparkAppList::getAppListForIdentifier(const std::string& identifier, const std::string& key)
{
    auto path = pathForIdentifier(identifier);
    if (!path)
        return {};
    Dictionary lists = platform::readDictionary(*path);
    std::vector<std::string> result;
    // Elements that are not strings are skipped.
    for (const Value& entry : platform::valueForKey(lists, key).asArray()) {
        if (entry.isString())
            result.push_back(entry.asString());
    }
    return result;
}

bool SparkAppList::doesIdentifier(const std::string& identifier, const std::string& key, const std::string& bundleIdentifier)
{
    // An empty bundle identifier never matches, and the file is not read for it.
    if (bundleIdentifier.empty())
        return false;
    auto list = getAppListForIdentifier(identifier, key);
    return std::find(list.begin(), list.end(), bundleIdentifier) != list.end();
}

bool SparkAppList::setAppList(const std::vector<std::string>& bundleIdentifiers, const std::string& identifier, const std::string& key)
{
    auto path = pathForIdentifier(identifier);
    if (!path)
        return false;
    Array list;
    std::set<std::string> seen;
    for (const auto& bundleIdentifier : bundleIdentifiers) {
        // Duplicates are dropped, keeping first occurrences in order, so {a, b, a} is stored as
        // {a, b}.
        if (seen.insert(bundleIdentifier).second)
            list.emplace_back(bundleIdentifier);
    }
    // The file is read first so keys other than this one survive the rewrite.
    Dictionary lists = platform::readDictionary(*path);
    lists[key] = Value(std::move(list));
    return platform::writeDictionary(*path, lists);
}
