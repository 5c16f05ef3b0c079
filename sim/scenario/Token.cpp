#include "sim/scenario/Token.h"

#include <nlohmann/json.hpp>

namespace sim {

namespace {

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

}
