/*
 * Runs the `test` command. It parses the options, finds and expands the scenarios, and runs the
 * selected cases in parallel, printing one line as each case finishes. It then prints the totals
 * and, with --junit, writes the report. The exit status is 2 for bad usage or a report that cannot
 * be written, 1 when any case did not pass or the run was interrupted, and 0 otherwise.
 */
#include "sim/supervisor/suite/SuiteCommand.h"

#include "sim/supervisor/suite/JUnitReport.h"
#include "sim/supervisor/suite/SuiteCases.h"
#include "sim/supervisor/suite/SuiteJobs.h"
#include "sim/supervisor/suite/SuiteOptions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sched.h>
#include <thread>

namespace sim {

namespace {

std::size_t cores()
{
    cpu_set_t set;
    // The CPUs this process may run on, which can be fewer than the machine has.
    // hardware_concurrency is the fallback and may report 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::size_t(CPU_COUNT(&set));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

std::string line(const CaseResult& result)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", result.seconds);
    // Any other outcome prints as error. Each word is five characters wide, so the names line up.
    const char* word = result.outcome == CaseOutcome::Passed ? "pass " : result.outcome == CaseOutcome::Failed ? "fail " : "error";
    std::string text = std::string(word) + "  " + result.suiteCase.name();
    if (!result.message.empty())
        text += ": " + result.message;
    return text + " (" + time + ")\n";
}

}

int runSuite(const std::vector<std::string>& arguments, const ScenarioPaths& paths, std::ostream& out, std::ostream& err)
{
    SuiteOptions options;
    std::string error;
    std::vector<std::string> files;
    if (!options.parse(arguments, error) || !findScenarios(options.paths, files, error)) {
        err << "tavrin-sim test: " << error << "\nusage: " << suiteUsage << "\n";
        return 2;
    }
    std::error_code code;
    // Checked before the run, so a bad --junit path fails at once instead of after the whole
    // suite.
    if (!options.junit.empty() && std::filesystem::is_directory(options.junit, code)) {
        err << "tavrin-sim test: --junit names a folder: " << options.junit << "\nusage: " << suiteUsage << "\n";
        return 2;
    }
    // Finding no scenarios is only a warning: the run goes on, prints 0 passed and exits 0.
    if (files.empty())
        err << "tavrin-sim test: no *.scn scenarios in " << (options.paths.size() == 1 ? options.paths[0] : "the paths given") << "\n";
    SuiteSelection selection = selectCases(suiteCases(files, options.matrix), options);

    std::vector<CaseResult> results;
    std::size_t passed = 0, failed = 0;
    bool completed = runCases(selection.run, paths, options.jobs ? options.jobs : cores(),
        [&](const CaseResult& result) {
            (result.outcome == CaseOutcome::Passed ? passed : failed) += 1;
            out << line(result) << std::flush;
        },
        results);
    out << passed << " passed, " << failed << " failed";
    if (!selection.skipped.empty())
        out << ", " << selection.skipped.size() << " skipped";
    out << (completed ? "" : " (interrupted)") << "\n" << std::flush;
    // An interrupted run writes no report.
    if (!completed)
        return 1;

    if (!options.junit.empty()) {
        // Cases the filter left out are added as skipped only to the report; they do not change
        // the exit status.
        for (const auto& skipped : selection.skipped) {
            CaseResult result;
            result.suiteCase = skipped;
            result.outcome = CaseOutcome::Skipped;
            result.message = "left out by --filter";
            results.push_back(std::move(result));
        }
        if (!writeJUnitReport(options.junit, results, error)) {
            err << "tavrin-sim test: " << error << "\n";
            return 2;
        }
    }
    return failed ? 1 : 0;
}

}
