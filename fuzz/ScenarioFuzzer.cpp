// The scenario language: any text read as a scenario file, before boot and on
// a running device, a whole file and each line alone; what an `expect` line
// asks is then evaluated against a device state.

#include "FuzzSupport.h"

#include "sim/scenario/Expectation.h"
#include "sim/scenario/Script.h"

using nlohmann::json;

namespace {

const json& sampleState()
{
    static const json s_state = json::parse(R"({
        "pill": {"texts": ["9:05", "Tue 3"], "frame": [18.667, 8.667, 61.667, 21.333], "visible": true},
        "pills": [{"id": "com.hollowmere.Tavrin.TimePill", "alpha": 1}, {"id": "x.y", "alpha": 0.5}],
        "config": {"activePill": "com.hollowmere.Tavrin.TimePill", "a.b": {"length": 7}},
        "springboard": {"locked": false, "orientation": 1},
        "now": "2026-12-13T23:50:00",
        "empty": [], "nothing": null, "text": "héllo"
    })");
    return s_state;
}

void evaluateExpectation(const sim::Command& command)
{
    const json& arguments = command.arguments;
    sim::Expectation expectation;
    expectation.path = arguments["path"].get<std::string>();
    expectation.opText = arguments["op"].get<std::string>();
    FUZZ_CHECK(sim::parseExpectOperator(expectation.opText, expectation.op), command.text);
    expectation.value = arguments["value"];
    expectation.valueText = arguments["valueText"].get<std::string>();
    for (const json* state : { &sampleState(), static_cast<const json*>(&expectation.value) }) {
        sim::ExpectationResult result = sim::evaluate(expectation, *state);
        FUZZ_CHECK(result.found || result.actual.is_null(), command.text);
        (void)result.actual.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Checks every command of a parsed script: what the runner sends to the
// device must be valid JSON text.
void checkCommands(const sim::Script& script)
{
    for (const auto& command : script.commands()) {
        FUZZ_CHECK(command.definition != nullptr, command.text);
        std::string sent;
        try {
            sent = command.arguments.dump();
        } catch (const json::exception& error) {
            fuzz::fail(__FILE__, __LINE__, "arguments can be sent", command.text + "\n" + error.what());
        }
        if (command.definition->words == std::vector<std::string> { "expect" })
            evaluateExpectation(command);
    }
}

void parse(const std::string& text, sim::ScriptStart start)
{
    sim::Script script;
    sim::ScriptError error;
    if (sim::Script::parse(text, script, error, start)) {
        checkCommands(script);
    } else {
        FUZZ_CHECK(error.line > 0 && !error.message.empty(), text);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    parse(text, sim::ScriptStart::BeforeBoot);
    parse(text, sim::ScriptStart::Running);
    // Each line alone, so that a bad first line does not hide the others.
    size_t begin = 0;
    for (int lines = 0; begin < text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        parse(line, sim::ScriptStart::BeforeBoot);
        parse(line, sim::ScriptStart::Running);
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return 0;
}
