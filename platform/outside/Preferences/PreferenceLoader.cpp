/*
 * Scans the entry folder for property lists, turns each valid one into a PreferenceEntry, and
 * later loads the named bundle to create its pane controller. Files are read in name order and the
 * result is then stable-sorted by label, so entries with the same label keep their file-name
 * order.
 */
#include "PreferenceLoader.h"

#include "PSListController.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/UIViewController.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

bool isPlainName(const std::string& name)
{
    // Rejects anything that could change the path it is joined into: empty names, dot entries,
    // slashes or an embedded NUL.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}

std::vector<PreferenceEntry> preferenceEntries()
{
    std::vector<PreferenceEntry> entries;
    auto folder = devicePath(preferenceEntriesFolder);
    if (!folder)
        return entries;
    std::error_code error;
    std::vector<std::string> files;
    // The error_code overload means a folder that cannot be opened gives an empty scan instead of
    // an exception.
    for (const auto& item : std::filesystem::directory_iterator(*folder, error)) {
        if (item.path().extension() == ".plist")
            files.push_back(item.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        Dictionary list = readDictionary(std::string(preferenceEntriesFolder) + "/" + file);
        const Value& entry = valueForKey(list, "entry");
        std::string bundle = entry.objectForKey("bundle").isString() ? entry.objectForKey("bundle").asString() : "";
        std::string label = entry.objectForKey("label").isString() ? entry.objectForKey("label").asString() : "";
        if (!isPlainName(bundle) || label.empty())
            continue;
        std::string detail = entry.objectForKey("detail").isString() ? entry.objectForKey("detail").asString() : "";
        // The entry's "detail" string becomes controllerClass; an empty one means the bundle's
        // principal class is used.
        entries.push_back({ label, std::string(preferenceBundlesFolder) + "/" + bundle + ".bundle", detail });
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.label < b.label; });
    return entries;
}

rt::Ref<UIViewController> loadPreferencePane(const PreferenceEntry& entry)
{
    rt::Ref<NSBundle> bundle = NSBundle::bundleWithPath(entry.bundlePath);
    if (!bundle || !bundle->load())
        return nullptr;
    rt::Class* controllerClass = entry.controllerClass.empty() ? bundle->principalClass() : rt::getClass(entry.controllerClass);
    // A class that is missing or is not a view controller yields null before any object is
    // created.
    if (!controllerClass || !controllerClass->isSubclassOf(UIViewController::classObject()))
        return nullptr;
    rt::Ref<rt::Object> controller = rt::createObject(controllerClass);
    auto* pane = rt::cast<UIViewController>(controller.get());
    if (!pane)
        return nullptr;
    rt::send(pane, PSListController::sel_setBundle, bundle.get());
    return rt::Ref<UIViewController>(pane);
}

}
