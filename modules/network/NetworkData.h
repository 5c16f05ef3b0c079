#pragma once

// Measuring and formatting of the network pill.

#include <cstdint>
#include <string>
#include <utility>

// Bytes received and sent over every active link-layer interface, each summed
// in 32 bits (the sums wrap). (0, 0) when the interface list cannot be read.
std::pair<uint32_t, uint32_t> getNetworkData();

// A byte count as the pill shows it: mebibytes with two decimals, "0.00"
// below 1024 bytes (negative counts included).
std::string formatSpeed(int64_t bytes);
