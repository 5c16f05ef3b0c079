/*
 * Builds the settings keys for the page. It walks the settings pane's rows in order, then appends
 * each definition of the settings table whose key no row offered. Each entry starts from its
 * definition, with the key as label and a control chosen by type. A pane row then overrides the
 * label and, for its kind, the control.
 */
#include "sim/live/SettingsKeys.h"

#include "framework/TavrinSettingsKeys.h"
#include "prefs/TavrinPaneRows.h"

#include <set>
#include <string>

using nlohmann::json;

namespace sim {

namespace {

const char* typeName(tavrin::SettingType type)
{
    switch (type) {
    case tavrin::SettingType::Boolean:
        return "boolean";
    case tavrin::SettingType::Integer:
        return "integer";
    case tavrin::SettingType::Real:
        return "real";
    case tavrin::SettingType::String:
        return "string";
    }
    // This is reached only by a value outside the enumeration, which is then treated as a string.
    return "string";
}

json defaultValue(const tavrin::SettingDefault& value)
{
    using Kind = tavrin::SettingDefault::Kind;
    switch (value.kind) {
    case Kind::Absent:
        return nullptr;
    case Kind::Boolean:
        return value.boolean;
    case Kind::Integer:
        return value.integer;
    case Kind::Real:
        return value.real;
    case Kind::String:
        return std::string(value.string);
    }
    return nullptr;
}

// The control a key has without a row of the pane: the one its type asks for.
const char* controlForType(tavrin::SettingType type)
{
    switch (type) {
    case tavrin::SettingType::Boolean:
        return "switch";
    case tavrin::SettingType::Integer:
    case tavrin::SettingType::Real:
        return "number";
    case tavrin::SettingType::String:
        return "text";
    }
    return "text";
}

json describe(const tavrin::SettingDefinition& definition)
{
    return { { "key", std::string(definition.key) }, { "label", std::string(definition.key) }, { "type", typeName(definition.type) },
        { "default", defaultValue(definition.defaultValue) }, { "control", controlForType(definition.type) } };
}

}

json settingsKeys()
{
    using tavrin::pane::RowKind;
    json keys = json::array();
    std::set<std::string_view> offered;
    for (const auto& group : tavrin::pane::groups()) {
        for (const auto& row : group) {
            // Rows with no key, or whose key has no definition, add nothing.
            const auto* definition = row.key.empty() ? nullptr : tavrin::settingDefinition(row.key);
            if (!definition)
                continue;
            json key = describe(*definition);
            key["label"] = std::string(row.label);
            // GroupTitle and Link rows keep the control their type gives. Only a slider adds a
            // range, and only a selection adds items.
            switch (row.kind) {
            case RowKind::Switch:
                key["control"] = "switch";
                break;
            case RowKind::Slider:
                key["control"] = "slider";
                key["minimum"] = row.minimum;
                key["maximum"] = row.maximum;
                break;
            case RowKind::Selection:
                key["control"] = "selection";
                key["items"] = json::array();
                for (auto item : row.items)
                    key["items"].push_back(std::string(item));
                break;
            case RowKind::Color:
                key["control"] = "color";
                break;
            case RowKind::Text:
                key["control"] = "text";
                break;
            case RowKind::GroupTitle:
            case RowKind::Link:
                break;
            }
            // A key on two rows yields two entries; the set only keeps the key out of the closing
            // pass.
            offered.insert(definition->key);
            keys.push_back(std::move(key));
        }
    }
    // Keys the pane has no row for are still the product's: offered by type.
    for (const auto& definition : tavrin::settingsTable) {
        if (!offered.contains(definition.key))
            keys.push_back(describe(definition));
    }
    return keys;
}

}
