#pragma once

// The small words a command line is made of besides numbers (Numbers.h):
// a KEY=VALUE setting and the two words of a switch. Every reader of
// settings on a line (scenario commands, the weather edit, the suite's
// matrix, the live control) splits them here, so they all read them alike.

#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct KeyValue {
    std::string key;
    std::string value;
};

// The word split at its first '='; nullopt when it has none. The key may be
// empty ("=x"): a caller that names the word's fault tells the two apart.
std::optional<KeyValue> splitKeyValue(std::string_view word);

// "on" or "off"; nullopt for any other word.
std::optional<bool> parseOnOff(std::string_view word);
// "true" or "false"; nullopt for any other word.
std::optional<bool> parseTrueFalse(std::string_view word);

}
