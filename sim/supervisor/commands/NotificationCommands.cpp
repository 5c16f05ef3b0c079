// Commands that post notifications as the device's other parts would.

#include "sim/supervisor/ScenarioContext.h"

namespace sim {

namespace {

using nlohmann::json;

// The notify centre's longest name; a longer one is a script error rather
// than a post that silently goes nowhere.
constexpr std::size_t maximumDarwinNameLength = 1024;

const CommandRegistration postCommand { {
    "post", "NAME", Phase::Running,
    [](CommandLine& line) { return line.nonEmpty("name", "notification name"); },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "post" }, { "name", arguments["name"] } });
    } } };

const CommandRegistration darwinPostCommand { {
    "darwin-post", "NAME", Phase::Running,
    [](CommandLine& line) {
        if (!line.nonEmpty("name", "notification name"))
            return false;
        if (line.arguments()["name"].get<std::string>().size() > maximumDarwinNameLength)
            return line.fail("NAME is longer than " + std::to_string(maximumDarwinNameLength) + " bytes");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        return device.send({ { "cmd", "darwin-post" }, { "name", arguments["name"] } });
    } } };

}

}
