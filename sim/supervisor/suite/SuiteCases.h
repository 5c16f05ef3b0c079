#pragma once

// What a suite runs: every scenario file found, once for each combination of
// the matrix, in one stable order, so that every runner of a sharded suite
// cuts the same list into the same slices.

#include "sim/supervisor/ScenarioRunner.h"
#include "sim/supervisor/suite/SuiteOptions.h"

#include <string>
#include <vector>

namespace sim {

struct SuiteCase {
    std::string file;           // as shown, and as opened from the current folder
    std::string folder;         // the folder it lies in, as shown ("." for the current one)
    ScenarioRunner::DeviceKeys keys;
    std::string combination;    // "os=12.5 device=iphone-se"; empty without a matrix

    // "FILE" or "FILE [COMBINATION]".
    std::string name() const;
};

// The scenario files of the paths: a file stands for itself, a folder for
// every *.scn file beneath it. Sorted by the path as shown, each file once.
// False with a message for a path that does not exist or cannot be read.
bool findScenarios(const std::vector<std::string>& paths, std::vector<std::string>& files, std::string& error);

// Every file once for each combination of the matrix; the first axis varies slowest.
std::vector<SuiteCase> suiteCases(const std::vector<std::string>& files, const std::vector<MatrixAxis>& matrix);

struct SuiteSelection {
    std::vector<SuiteCase> run;
    std::vector<SuiteCase> skipped;     // in the shard, but left out by the filter
};

// The shard's slice of the whole list (every N-th case, from the K-th on),
// then the cases whose name holds the filter's text.
SuiteSelection selectCases(const std::vector<SuiteCase>& cases, const SuiteOptions& options);

}
