// The simulated device's speed: a scenario of 1,000 commands, and a boot of
// SpringBoard to its first committed pill.

#include "sim/supervisor/ScenarioRunner.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

sim::ScenarioPaths paths()
{
    return { { DEVICE_IMAGE }, SPRINGBOARD_PROGRAM, SBRELOAD_PROGRAM };
}

// boot, then 999 commands of the kinds a scenario uses most.
std::string thousandCommands()
{
    const char* cycle[] = {
        "advance 0.25",
        "tap 200 600",
        "expect container.active == \"com.hollowmere.Tavrin.TimePill\"",
        "tap pill",
        "rotate 1",
        "expect pill.texts contains \"9:05\"",
        "swipe up 195 700",
        "setting dimming true",
        "expect container.editing == false",
    };
    std::ostringstream source;
    source << "boot\n";
    for (int i = 0; i < 999; ++i)
        source << cycle[i % std::size(cycle)] << "\n";
    return source.str();
}

void BM_ScenarioOfAThousandCommands(benchmark::State& state)
{
    std::string source = thousandCommands();
    for (auto _ : state) {
        std::ostringstream out, err;
        sim::ScenarioRunner runner(paths(), out, err);
        auto status = runner.run(source, "bench", ".");
        if (status != sim::ScenarioStatus::Passed)
            state.SkipWithError(err.str().c_str());
    }
}
BENCHMARK(BM_ScenarioOfAThousandCommands)->Unit(benchmark::kMillisecond)->Iterations(5);

// From fork to the first answer of SpringBoard, which it gives once it has
// launched, loaded the host, shown its windows and committed the first pill.
void BM_BootToFirstCommittedPill(benchmark::State& state)
{
    sim::SimulatedDevice device;
    std::string error;
    if (!device.create({ DEVICE_IMAGE }, SBRELOAD_PROGRAM, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> arguments { "--device-root", device.root().string(), "--time", "1709629500" };
    std::vector<std::string> environment { "TAVRIN_DEVICE_ROOT=" + device.root().string() };
    for (auto _ : state) {
        sim::SpringBoardProcess springBoard;
        if (!springBoard.start(SPRINGBOARD_PROGRAM, arguments, environment, error))
            state.SkipWithError(error.c_str());
        nlohmann::json response;
        state.PauseTiming();
        if (!springBoard.request({ { "cmd", "state" } }, response, error) || response["state"]["pill"].is_null())
            state.SkipWithError("no pill after boot");
        springBoard.kill();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToFirstCommittedPill)->Unit(benchmark::kMillisecond)->Iterations(10);

}

BENCHMARK_MAIN();
