#pragma once

// `expect PATH OP VALUE`: a dotted path into the device state, an operator
// and a JSON literal.
//
// Path steps are separated by dots; a step is a key, an array index
// ("pills.0" or "pills[0]") or a double-quoted key for keys that hold dots
// (config."com.example.key"). The step `length` of an array or a string is
// its number of elements or characters (an object's own "length" key comes
// first). A path that runs through null, past the end of an array or into a
// missing key reads as null, and the report says so.

#include <nlohmann/json.hpp>

#include <string>
#include <variant>
#include <vector>

namespace sim {

enum class ExpectOperator { Equal, NotEqual, Approximately, Contains, NotContains };

// Numbers compared with ~= may differ by this much.
inline constexpr double approximateTolerance = 0.001;

struct Expectation {
    std::string path;
    ExpectOperator op { ExpectOperator::Equal };
    std::string opText;
    nlohmann::json value;
    std::string valueText;
};

struct ExpectationResult {
    bool held { false };
    bool found { false };       // the path led to a value
    nlohmann::json actual;      // null when not found
};

using PathStep = std::variant<std::string, std::size_t>;

bool parseStatePath(const std::string& path, std::vector<PathStep>& steps, std::string& error);
bool parseExpectOperator(const std::string& text, ExpectOperator& op);

// The value at a path, or null when the path leads nowhere. A value the
// path makes (a length) is kept in `made`.
const nlohmann::json* lookUp(const nlohmann::json& state, const std::vector<PathStep>& steps, nlohmann::json& made);

ExpectationResult evaluate(const Expectation&, const nlohmann::json& state);

// True when two JSON values are equal, numbers compared by value (1 == 1.0).
bool jsonEqual(const nlohmann::json& a, const nlohmann::json& b);
// True when numbers (or arrays of them, element by element) lie within the tolerance.
bool jsonApproximatelyEqual(const nlohmann::json& actual, const nlohmann::json& expected);
// True for a number or an array (possibly nested) of numbers.
bool isNumeric(const nlohmann::json&);

}
