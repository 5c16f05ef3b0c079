#pragma once

// The lines a recording starts with that give the replaying device the
// settings and config the live device had.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace sim {

// A settings value in the scenario language, or nullopt when it has no form
// there (an infinity or NaN, text that is not UTF-8, a container, data).
std::optional<std::string> scenarioValue(const nlohmann::json& value);

// A word of a scenario line: as it is when it needs no quotes, else as a
// double-quoted string (control characters escaped).
std::string scenarioWord(const std::string& text);

// One `COMMAND KEY VALUE` line for each key of the file's values (`setting`
// or `config`), or a comment for a key or value that a scenario cannot write.
std::vector<std::string> keyLines(const char* command, const nlohmann::json& values);

}
