#pragma once

#include <string>

namespace sim {

// Reads a plain decimal number ("12", "-0.5", "3.", ".25", "1e3"); no hex,
// infinities or NaN, nothing after the number.
bool parseDecimal(const std::string& text, double& number);

// Reads an integer in the range of a 64-bit signed integer.
bool parseInteger(const std::string& text, long long& number);

// The shortest text that reads back as the same number.
std::string formatNumber(double);

}
