// A suite of 100 short scenarios (boot, a second, an expectation), each on a
// device of its own: two at a time against one at a time.

#include "sim/supervisor/suite/SuiteJobs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each scenario boots a device of its own, so this count sets the whole suite's length.
constexpr int scenarioCount = 100;

sim::ScenarioPaths paths()
{
    return { { DEVICE_IMAGE }, SPRINGBOARD_PROGRAM, SBRELOAD_PROGRAM };
}

struct ShortScenarios {
    fs::path folder;
    std::vector<sim::SuiteCase> cases;

    ShortScenarios()
    {
        std::string pattern = (fs::temp_directory_path() / "tavrin-suite-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer;
        // each run gets a fresh folder.
        folder = mkdtemp(pattern.data());
        for (int i = 0; i < scenarioCount; ++i) {
            fs::path file = folder / ("short-" + std::to_string(i) + ".scn");
            // The temporary stream is closed at the end of the statement, so each file is complete
            // before any case runs.
            std::ofstream(file) << "boot\nadvance 1\nexpect container.active == \"com.hollowmere.Tavrin.TimePill\"\n";
            cases.push_back({ file.string(), folder.string(), {}, {} });
        }
    }
    // Removes the folder and every scenario file when runSuite returns.
    ~ShortScenarios() { fs::remove_all(folder); }
};

void runSuite(benchmark::State& state, std::size_t jobs)
{
    // Built before the timed loop, so writing the 100 files is not timed.
    ShortScenarios scenarios;
    for (auto _ : state) {
        std::vector<sim::CaseResult> results;
        std::size_t failed = 0;
        // Each result not Passed adds one (the bool converts to 0 or 1); any failure marks the run
        // with an error.
        sim::runCases(scenarios.cases, paths(), jobs, [&](const sim::CaseResult& result) { failed += result.outcome != sim::CaseOutcome::Passed; }, results);
        if (failed)
            state.SkipWithError("a scenario of the suite did not pass");
    }
}

void BM_HundredScenariosOneAtATime(benchmark::State& state)
{
    runSuite(state, 1);
}
// One pass in wall time, the measure that the job count changes.
BENCHMARK(BM_HundredScenariosOneAtATime)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_HundredScenariosInParallel(benchmark::State& state)
{
    runSuite(state, 2);
}
BENCHMARK(BM_HundredScenariosInParallel)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}

BENCHMARK_MAIN();
