/*
 * Splits a scenario line into blank-separated words and decodes each double-quoted part as a JSON
 * string literal with nlohmann::json. It also checks that text is well-formed UTF-8. tokenize
 * clears its output first and stops at the first bad quote with an error message. isValidUTF8
 * walks the bytes one encoded character at a time.
 */
#include "sim/scenario/Token.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace sim {

namespace {

// Only space and tab separate words; any other whitespace stays inside a word.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}

bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        Token token;
        token.offset = i;
        // These counts make quoted true for "a b" (one quoted part) but false for key="a" or for
        // "a""b", whose text is ab.
        std::size_t quotedParts = 0;
        bool unquotedParts = false;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                token.text += line[i++];
                unquotedParts = true;
                continue;
            }
            std::size_t start = i++;
            bool closed = false;
            while (i < line.size()) {
                // A backslash skips the next character, so an escaped quote does not close the
                // string. A backslash last on the line moves i past the end, which the check below
                // reports as unterminated.
                if (line[i] == '\\') {
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                ++i;
            }
            if (!closed || i > line.size()) {
                error = "unterminated double-quoted string";
                return false;
            }
            // A quoted part is a JSON string, so its escapes mean what JSON says.
            auto decoded = nlohmann::json::parse(line.substr(start, i - start), nullptr, false);
            if (decoded.is_discarded() || !decoded.is_string()) {
                error = "bad escape in double-quoted string " + line.substr(start, i - start);
                return false;
            }
            token.text += decoded.get<std::string>();
            ++quotedParts;
        }
        token.raw = line.substr(token.offset, i - token.offset);
        token.quoted = quotedParts == 1 && !unquotedParts;
        tokens.push_back(std::move(token));
    }
    return true;
}

bool isValidUTF8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        std::uint32_t code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // Rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates, and values past
        // U+10FFFF, such as those that lead bytes F5 to F7 produce.
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}
