#pragma once

// A suite's results as JUnit XML, the form CI systems read: a testsuite per
// folder of scenarios, a testcase per scenario and matrix combination (its
// failure or error with the message and the runner's report, its output),
// times in seconds. Text that XML cannot hold (bytes that are not UTF-8,
// control characters) is replaced, so the file always parses.

#include "sim/supervisor/suite/SuiteJobs.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

std::string junitReport(const std::vector<CaseResult>& results);

// Writes the report to the file in one step (a temporary file renamed over
// it), making its folder when missing; false with a message.
bool writeJUnitReport(const std::filesystem::path& file, const std::vector<CaseResult>& results, std::string& error);

}
