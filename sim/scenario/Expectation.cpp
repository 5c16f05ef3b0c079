/*
 * Evaluates `expect` lines against the device state as JSON. evaluate parses the path into key and
 * index steps with parseStatePath, walks the state with lookUp, then applies the operator through
 * jsonEqual, jsonApproximatelyEqual or a containment test. A path that fails to parse or leads
 * nowhere gives a null actual with found false, and the operator still runs against that null.
 * Values a step computes, such as a length, live in a json the caller owns, so the returned
 * pointer stays valid.
 */
#include "sim/scenario/Expectation.h"

#include <cmath>

namespace sim {

bool parseExpectOperator(const std::string& text, ExpectOperator& op)
{
    if (text == "==")
        op = ExpectOperator::Equal;
    else if (text == "!=")
        op = ExpectOperator::NotEqual;
    else if (text == "~=")
        op = ExpectOperator::Approximately;
    else if (text == "contains")
        op = ExpectOperator::Contains;
    else if (text == "!contains")
        op = ExpectOperator::NotContains;
    else
        return false;
    return true;
}

bool parseStatePath(const std::string& path, std::vector<PathStep>& steps, std::string& error)
{
    // Cleared first so a failed parse never leaves the steps of an earlier path behind.
    steps.clear();
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    std::size_t i = 0;
    // True at the start and after each dot: a dot is then an empty step, and a bare or quoted key
    // is allowed only then. A bracketed index is taken either way, so "[0].name" and "pills[0][1]"
    // both parse.
    bool expectStep = true;
    while (i < path.size()) {
        char c = path[i];
        if (c == '[') {
            std::size_t close = path.find(']', i);
            std::string digits = close == std::string::npos ? std::string() : path.substr(i + 1, close - i - 1);
            // At most nine digits keeps std::stoul within range of any unsigned long; "[]", "[-1]"
            // and an unclosed "[" are all rejected here.
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad index in path '" + path + "'";
                return false;
            }
            steps.emplace_back(static_cast<std::size_t>(std::stoul(digits)));
            i = close + 1;
            expectStep = false;
            continue;
        }
        if (c == '.') {
            if (expectStep) {
                error = "empty step in path '" + path + "'";
                return false;
            }
            expectStep = true;
            ++i;
            if (i == path.size()) {
                error = "path '" + path + "' ends with a dot";
                return false;
            }
            continue;
        }
        if (!expectStep) {
            error = "steps of path '" + path + "' must be separated by dots";
            return false;
        }
        if (c == '"') {
            std::size_t j = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the key;
            // the slice from quote to quote is then read as a JSON string, so JSON escapes work
            // inside it.
            while (j < path.size() && path[j] != '"')
                j += path[j] == '\\' ? 2 : 1;
            if (j >= path.size()) {
                error = "unterminated quoted key in path '" + path + "'";
                return false;
            }
            // Parsed with exceptions off; bad escapes give a discarded value, which is not a
            // string and so is reported.
            auto key = nlohmann::json::parse(path.substr(i, j + 1 - i), nullptr, false);
            if (!key.is_string()) {
                error = "bad quoted key in path '" + path + "'";
                return false;
            }
            steps.emplace_back(key.get<std::string>());
            i = j + 1;
        } else {
            // A bare key runs to the next dot or bracket, so "pills[0]" splits into the key
            // "pills" and the index 0.
            std::size_t j = path.find_first_of(".[", i);
            if (j == std::string::npos)
                j = path.size();
            steps.emplace_back(path.substr(i, j - i));
            i = j;
        }
        expectStep = false;
    }
    return true;
}

namespace {

// Characters of a UTF-8 string: every byte that does not continue one.
std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    // Counts the bytes not of the form 10xxxxxx: "é" is two bytes in UTF-8 and counts once.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

}

const nlohmann::json* lookUp(const nlohmann::json& state, const std::vector<PathStep>& steps, nlohmann::json& made)
{
    const nlohmann::json* node = &state;
    for (const auto& step : steps) {
        if (const auto* index = std::get_if<std::size_t>(&step)) {
            if (!node->is_array() || *index >= node->size())
                return nullptr;
            node = &(*node)[*index];
            continue;
        }
        const auto& key = std::get<std::string>(step);
        // length is computed only for arrays and strings; on an object its own "length" key is
        // looked up, and on a number or null the path fails. The computed value becomes the node,
        // so any later step reads from it.
        if (key == "length" && (node->is_array() || node->is_string())) {
            made = node->is_array() ? node->size() : characterCount(node->get_ref<const std::string&>());
            node = &made;
            continue;
        }
        if (node->is_object()) {
            auto it = node->find(key);
            if (it == node->end())
                return nullptr;
            node = &*it;
        } else if (node->is_array() && !key.empty() && key.size() <= 9 && key.find_first_not_of("0123456789") == std::string::npos) {
            std::size_t index = std::stoul(key);
            if (index >= node->size())
                return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return node;
}

bool jsonEqual(const nlohmann::json& a, const nlohmann::json& b)
{
    // Numbers are compared as doubles, so 1 and 1.0 are equal; arrays and objects recurse so
    // nested numbers follow the same rule.
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!jsonEqual(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus every key of a found in b with an equal value means both hold the same
        // keys.
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !jsonEqual(it.value(), *other))
                return false;
        }
        return true;
    }
    // Any other pair, including mixed kinds such as a string against a number, falls to the
    // library's own equality.
    return a == b;
}

bool isNumeric(const nlohmann::json& value)
{
    if (value.is_number())
        return true;
    // An empty array counts as numeric; anything that is neither a number nor an array does not.
    if (!value.is_array() || value.empty())
        return value.is_array();
    for (const auto& element : value) {
        if (!isNumeric(element))
            return false;
    }
    return true;
}

bool jsonApproximatelyEqual(const nlohmann::json& actual, const nlohmann::json& expected)
{
    // The tolerance applies only where expected is a number: expected 0.5 accepts 0.5008 (off by
    // 0.0008) but not 0.502.
    if (expected.is_number()) {
        if (!actual.is_number())
            return false;
        double difference = std::fabs(actual.get<double>() - expected.get<double>());
        // The small extra keeps a difference of exactly the tolerance, as
        // written in the scenario, from failing on its binary rounding.
        return difference <= approximateTolerance + 1e-9;
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!jsonApproximatelyEqual(actual[i], expected[i]))
                return false;
        }
        return true;
    }
    // Strings, objects and other kinds are compared exactly, so numbers inside an object get no
    // tolerance.
    return jsonEqual(actual, expected);
}

ExpectationResult evaluate(const Expectation& expectation, const nlohmann::json& state)
{
    ExpectationResult result;
    std::vector<PathStep> steps;
    std::string error;
    nlohmann::json made;
    // A path that does not parse is not reported on its own; it reads as a missing value.
    const nlohmann::json* found = parseStatePath(expectation.path, steps, error) ? lookUp(state, steps, made) : nullptr;
    result.found = found != nullptr;
    result.actual = found ? *found : nlohmann::json();
    const auto& actual = result.actual;
    const auto& value = expectation.value;
    switch (expectation.op) {
    case ExpectOperator::Equal:
        result.held = jsonEqual(actual, value);
        break;
    case ExpectOperator::NotEqual:
        result.held = !jsonEqual(actual, value);
        break;
    case ExpectOperator::Approximately:
        result.held = jsonApproximatelyEqual(actual, value);
        break;
    case ExpectOperator::Contains:
    // Contains looks for an element equal to value in an array or a substring in a string; any
    // other actual, null from a missing path included, contains nothing, so !contains holds for
    // it.
    case ExpectOperator::NotContains: {
        bool contains = false;
        if (actual.is_array()) {
            for (const auto& element : actual) {
                if (jsonEqual(element, value)) {
                    contains = true;
                    break;
                }
            }
        } else if (actual.is_string() && value.is_string()) {
            contains = actual.get<std::string>().find(value.get<std::string>()) != std::string::npos;
        }
        result.held = expectation.op == ExpectOperator::Contains ? contains : !contains;
        break;
    }
    }
    return result;
}

}
