// The tap on a row of a platter. Kept apart from the other taps' file so
// that it registers after them: "tap X Y" stays first in the usage of "tap".

#include "sim/supervisor/ScenarioContext.h"

namespace sim {

namespace {

using nlohmann::json;

// A tap at the centre of a row of the presented platter, as the state shows it.
const CommandRegistration tapPlatterRowCommand { {
    "tap platter-row", "N", Phase::Running,
    [](CommandLine& line) {
        if (!line.integer("n"))
            return false;
        if (line.arguments()["n"].get<long long>() < 0)
            return line.fail("N must be 0 or more");
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        json state;
        std::string error;
        if (!device.state(state, error, { "platter" }))
            return device.deviceFailure(error);
        const auto index = arguments["n"].get<std::size_t>();
        const json* platter = state.contains("platter") ? &state["platter"] : nullptr;
        if (!platter || !platter->is_object() || !platter->contains("rows"))
            return device.scriptError("no platter is presented");
        const json& rows = (*platter)["rows"];
        if (index >= rows.size())
            return device.scriptError("the platter has " + std::to_string(rows.size()) + " rows, no row " + std::to_string(index));
        const json& frame = rows[index]["frame"];
        double x = frame[0].get<double>() + frame[2].get<double>() / 2;
        double y = frame[1].get<double>() + frame[3].get<double>() / 2;
        if (!device.tap(x, y, 0, error))
            return device.deviceFailure(error);
        return device.passed();
    } } };


}

}
