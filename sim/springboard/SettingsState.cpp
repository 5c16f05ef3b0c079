/*
 * Moves the Settings app's "pane", "picker" and "keyboard" out of the state's "app" object to the
 * top level, and adds the system settings file as JSON when "settings" is asked for.
 */
#include "sim/springboard/SettingsState.h"

#include "platform/foundation/PropertyList.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/state/PropertyListJson.h"

namespace sim {

void addSettingsState(nlohmann::json& state, const StateKeys& keys)
{
    nlohmann::json& app = state["app"];
    // Returns and erases app[key], or the fallback when "app" is not an object or lacks the key;
    // state["app"] makes a null "app" entry if there was none.
    auto take = [&app](const char* key, nlohmann::json otherwise) {
        if (!app.is_object() || !app.contains(key))
            return otherwise;
        nlohmann::json value = app[key];
        app.erase(key);
        return value;
    };
    state["pane"] = take("pane", nullptr);
    state["picker"] = take("picker", nullptr);
    state["keyboard"] = take("keyboard", false);
    if (keys.wants("settings"))
        state["settings"] = toJson(platform::readDictionary(settingsSystemPath));
}

}
