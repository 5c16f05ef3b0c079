#pragma once

// The command line of a scenario suite:
//
//   tavrin-sim test [PATH…] [--jobs N] [--matrix KEY=V1,V2 …] [--junit FILE]
//                   [--filter TEXT] [--shard K/N]
//
// Everything is checked before a scenario runs, so that a mistyped option
// costs no device time.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct MatrixAxis {
    std::string key;
    std::vector<std::string> values;
};

struct SuiteOptions {
    std::vector<std::string> paths;     // default: the current folder
    std::size_t jobs { 0 };             // 0: as many as the machine has cores
    std::vector<MatrixAxis> matrix;     // in the order given
    std::string junit;                  // empty: no report file
    std::string filter;
    std::size_t shard { 1 };            // the K of K/N, from 1
    std::size_t shards { 1 };

    // False with a message for an unknown option, a bad value, or a matrix
    // combination no device can have.
    bool parse(const std::vector<std::string>& arguments, std::string& error);
};

// The suite's usage, as its messages show it.
extern const char* const suiteUsage;

}
