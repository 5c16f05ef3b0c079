#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One word of a scenario line. `raw` is the word as written, quotes and all;
// `text` has its quoted parts decoded. `quoted` is true when the whole word
// was one double-quoted string.
struct Token {
    std::string raw;
    std::string text;
    bool quoted { false };
    std::size_t offset { 0 };
};

// Splits a line into words at spaces and tabs. A double-quoted part may hold
// spaces and the escapes of a JSON string. Returns false with a message for
// an unterminated quote or a bad escape.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error);

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF), as JSON text must be.
bool isValidUTF8(std::string_view text);

}
