// A recording starts with the live device's settings and config as scenario
// lines. Whatever a person left in those files, the lines must replay: every
// key comes back as one command with the same key and value, and nothing else
// comes in with it.

#include "FuzzSupport.h"

#include "platform/foundation/PropertyList.h"
#include "sim/live/RecordingSetup.h"
#include "sim/scenario/Script.h"
#include "sim/scenario/Token.h"
#include "sim/state/PropertyListJson.h"

using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parsed = platform::parsePropertyList(reinterpret_cast<const char*>(data), size);
    if (!parsed || !parsed->isDictionary())
        return 0;
    json values = sim::toJson(parsed->asDictionary());
    std::vector<std::string> lines = sim::keyLines("setting", values);
    FUZZ_CHECK(lines.size() == values.size(), std::to_string(lines.size()));

    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    sim::Script script;
    sim::ScriptError error;
    FUZZ_CHECK(sim::Script::parse(text, script, error), text + "\nline " + std::to_string(error.line) + ": " + error.message);

    size_t written = 0;
    for (const auto& [key, value] : values.items())
        written += sim::scenarioValue(value).has_value() && !key.empty() && sim::isValidUTF8(key);
    FUZZ_CHECK(script.commands().size() == written, text);
    for (const auto& command : script.commands()) {
        FUZZ_CHECK(command.definition->words == std::vector<std::string> { "setting" }, command.text);
        const std::string& key = command.arguments["key"].get_ref<const std::string&>();
        FUZZ_CHECK(values.contains(key), command.text);
        const json& value = command.arguments["value"];
        const json& original = values[key];
        bool same = original.is_number_float() ? value.is_number() && value.get<double>() == original.get<double>() : value == original;
        FUZZ_CHECK(same, command.text + "\nwas " + original.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return 0;
}
