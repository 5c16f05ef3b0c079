/*
 * Builds the single command table from registrations and gives parse steps their view of a line.
 * registerCommand turns an entry's word and argument texts into a definition (argument names, the
 * allowed count of argument words, usage) and appends it, and commandTable hands the list out in
 * registration order. A CommandLine names each argument word by its position. Its helpers convert
 * those words in place in the shared arguments JSON, or record an error through fail and return
 * false.
 */
#include "sim/scenario/CommandTable.h"

#include "sim/scenario/Numbers.h"

#include <cctype>
#include <cstdint>
#include <sstream>

namespace sim {

namespace {

// The vector is a function-local static, so registrations made from static objects in other files
// find it already built, whatever order those files are initialised in.
std::vector<CommandDefinition>& table()
{
    static std::vector<CommandDefinition> definitions;
    return definitions;
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

std::string lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string uppercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr const char* ellipsis = "\u2026";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}

// The CommandLine holds only references, so the line, tokens, names, arguments and boot flag must
// outlive it. Words past the last name, such as the repeats allowed by a "…", get no key.
CommandLine::CommandLine(const std::string& line, const std::vector<Token>& tokens, const std::vector<std::string>& names,
    nlohmann::json& arguments, bool& booted)
    : m_line(line)
    , m_tokens(tokens)
    , m_names(names)
    , m_arguments(arguments)
    , m_booted(booted)
{
    for (std::size_t i = 0; i < tokens.size() && i < names.size(); ++i)
        m_arguments[names[i]] = tokens[i].text;
}

const Token* CommandLine::token(const char* name) const
{
    for (std::size_t i = 0; i < m_tokens.size() && i < m_names.size(); ++i) {
        if (m_names[i] == name)
            return &m_tokens[i];
    }
    return nullptr;
}

std::string CommandLine::restOfLine(const char* name) const
{
    const Token* word = token(name);
    if (!word)
        return {};
    // The text is cut from the line as written, starting at the word's offset, so its inner
    // spacing is kept. Only spaces and tabs at the end are trimmed.
    std::string rest = m_line.substr(word->offset);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

bool CommandLine::number(const char* name)
{
    const Token* word = token(name);
    double result = 0;
    if (!word || !parseDecimal(word->text, result))
        return fail(uppercase(name) + " must be a number, not '" + (word ? word->raw : std::string()) + "'");
    m_arguments[name] = result;
    return true;
}

bool CommandLine::integer(const char* name)
{
    const Token* word = token(name);
    long long result = 0;
    if (!word || !parseInteger(word->raw, result))
        return fail(uppercase(name) + " must be an integer, not '" + (word ? word->raw : std::string()) + "'");
    m_arguments[name] = result;
    return true;
}

bool CommandLine::nonEmpty(const char* name, const char* what)
{
    const Token* word = token(name);
    if (!word || word->text.empty())
        return fail(std::string("empty ") + what);
    return true;
}

bool CommandLine::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

void registerCommand(const CommandEntry& entry)
{
    CommandDefinition definition;
    definition.entry = entry;
    definition.words = splitWords(entry.words);
    auto arguments = splitWords(entry.arguments ? entry.arguments : "");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // For example, "NAME …" first counts NAME as required (minimum 1, maximum 1). This step
        // then drops the minimum to 0 and lifts the maximum to SIZE_MAX. After an optional
        // "[NAME]" the minimum was never raised, so it is left as it is.
        if (name == ellipsis) {
            // The name before repeats any number of times, none included.
            if (definition.minimum > 0 && i > 0 && arguments[i - 1].front() != '[')
                --definition.minimum;
            definition.maximum = SIZE_MAX;
            continue;
        }
        bool optional = name.front() == '[' && name.back() == ']';
        if (optional)
            name = name.substr(1, name.size() - 2);
        // "TEXT…" becomes the name "text", which needs at least one word and takes the rest of the
        // line: minimum 1, maximum SIZE_MAX.
        if (endsWith(name, ellipsis)) {
            name.resize(name.size() - std::string(ellipsis).size());
            definition.restOfLine = true;
        }
        definition.argumentNames.push_back(lowercase(name));
        if (!optional)
            ++definition.minimum;
        if (definition.maximum != SIZE_MAX)
            ++definition.maximum;
        if (definition.restOfLine)
            definition.maximum = SIZE_MAX;
    }
    // The usage keeps the argument text as written, brackets and ellipses included, and this is
    // the form docs/SCENARIOS.md must name.
    definition.usage = entry.words;
    if (entry.arguments && *entry.arguments)
        definition.usage += std::string(" ") + entry.arguments;
    table().push_back(std::move(definition));
}

const std::vector<CommandDefinition>& commandTable()
{
    return table();
}

}
