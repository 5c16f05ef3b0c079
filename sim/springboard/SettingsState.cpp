#include "sim/springboard/SettingsState.h"

#include "platform/foundation/PropertyList.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/state/PropertyListJson.h"

namespace sim {

namespace {
}

void addSettingsState(nlohmann::json& state)
{
    nlohmann::json& app = state["app"];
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
    state["settings"] = toJson(platform::readDictionary(settingsSystemPath));
}

}
