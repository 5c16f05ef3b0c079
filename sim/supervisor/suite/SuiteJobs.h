#pragma once

// Runs the cases of a suite, each in a process of its own with a device of
// its own, so many at a time: the process is a fork of the supervisor that
// runs the scenario as `tavrin-sim script` would, its output gathered through
// pipes. A device that stops answering is ended by its own runner after the
// device-failure limit, and the others go on.
//
// SIGINT, SIGTERM and SIGHUP (Interruption.h) stop the suite: no new case
// starts, every running one is asked to stop, which kills its SpringBoard and
// removes its device's folder, and the suite waits for them all.

#include "sim/supervisor/ScenarioContext.h"
#include "sim/supervisor/suite/SuiteCases.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sim {

enum class CaseOutcome { Passed, Failed, Error, Skipped };

struct CaseResult {
    SuiteCase suiteCase;
    CaseOutcome outcome { CaseOutcome::Error };
    // The first failed expectation or the error, on one line ("line 7: …").
    std::string message;
    std::string output;     // what the scenario printed (dump)
    std::string report;     // the runner's reports and SpringBoard's messages
    double seconds { 0 };
};

// The most a case's output and report keep each; what comes after is cut.
inline constexpr std::size_t maximumCaseOutput = 4 * 1024 * 1024;

// Runs the cases `jobs` at a time; `finished` gets each result as its case
// ends. The results come back in the order of the cases; false when the suite
// was interrupted (the results then hold only the cases that ended).
bool runCases(const std::vector<SuiteCase>& cases, const ScenarioPaths& paths, std::size_t jobs,
    const std::function<void(const CaseResult&)>& finished, std::vector<CaseResult>& results);

// A result from what the case's process left: its wait status and its report.
CaseResult caseResult(const SuiteCase&, int waitStatus, std::string output, std::string report, double seconds);

}
