#pragma once

// `tavrin-sim test`: runs a suite of scenarios and reports each (see
// SuiteOptions.h for the command line, docs/SCENARIOS.md for the rules). One
// line a case as it ends, "pass", "fail" or "error" with its name, then
// "N passed, N failed" (", N skipped" when the filter left some out).
// Exit status 0 when every case passed, 1 when any did not, 2 for a usage
// error.

#include "sim/supervisor/ScenarioContext.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

int runSuite(const std::vector<std::string>& arguments, const ScenarioPaths& paths, std::ostream& out, std::ostream& err);

}
