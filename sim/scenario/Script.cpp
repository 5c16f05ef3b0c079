/*
 * Turns scenario text into a list of checked commands. Script::parse splits the source into lines,
 * skips blanks and comments, rejects NUL bytes and invalid UTF-8, tokenizes, and passes each line
 * to parseCommand. parseCommand picks the command-table entry by the longest word prefix, checks
 * the argument count and the phase, then runs the entry's own parse step to fill the arguments.
 * booted is passed by reference to every line's parse, so the phase checks of later lines see
 * whatever earlier steps left in it.
 */
#include "sim/scenario/Script.h"

#include <sstream>

namespace sim {

namespace {

bool startsWith(const std::vector<Token>& words, const std::vector<std::string>& prefix)
{
    if (words.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // A quoted token never matches a command word, so a quoted "tap" does not start the tap
        // command.
        if (words[i].quoted || words[i].raw != prefix[i])
            return false;
    }
    return true;
}

// "usage: A | B": every form that starts with the given words.
std::string usageOf(const std::vector<std::string>& words)
{
    std::string usage;
    for (const auto& definition : commandTable()) {
        // Keeps the forms whose leading words equal the given ones, in table order; a word no form
        // starts with gives an empty string.
        if (definition.words.size() < words.size() || !std::equal(words.begin(), words.end(), definition.words.begin()))
            continue;
        usage += (usage.empty() ? "usage: " : " | ") + definition.usage;
    }
    return usage;
}

bool parseCommand(const std::string& line, const std::vector<Token>& words, bool& booted, Command& command, std::string& error)
{
    // The entry whose words the line starts with; the longest such wins, so
    // "tap pill" is not "tap X Y".
    const CommandDefinition* found = nullptr;
    for (const auto& definition : commandTable()) {
        if (startsWith(words, definition.words) && (!found || definition.words.size() > found->words.size()))
            found = &definition;
    }
    if (!found) {
        // With no match, the usage of every form starting with the first word is offered; only a
        // first word no form starts with is called unknown.
        std::string usage = usageOf({ words[0].raw });
        error = usage.empty() ? "unknown command '" + words[0].raw + "'" : usage;
        return false;
    }
    // The arguments are the tokens after the matched command words, and their count is checked
    // before any parse step runs.
    std::vector<Token> arguments(words.begin() + static_cast<std::ptrdiff_t>(found->words.size()), words.end());
    if (arguments.size() < found->minimum || arguments.size() > found->maximum) {
        error = usageOf(found->words);
        return false;
    }
    const CommandEntry& entry = found->entry;
    // A Setup command after boot, or a Running command before it, fails here without its parse
    // step being run.
    if (entry.phase == Phase::Setup && booted) {
        error = "'" + std::string(entry.words) + "' must come before 'boot'";
        return false;
    }
    if (entry.phase == Phase::Running && !booted) {
        error = "'" + std::string(entry.words) + "' needs a running device; 'boot' first";
        return false;
    }
    command.definition = found;
    // Starts as an empty object, so a parse step that adds nothing still leaves an object for the
    // command.
    command.arguments = nlohmann::json::object();
    CommandLine commandLine(line, arguments, found->argumentNames, command.arguments, booted);
    if (entry.parse && !entry.parse(commandLine)) {
        error = commandLine.error();
        return false;
    }
    return true;
}

}

bool Script::parse(const std::string& source, Script& script, ScriptError& error, ScriptStart start)
{
    script.m_commands.clear();
    // A script started as Running treats the device as already booted, so its first line may be a
    // running command.
    bool booted = start == ScriptStart::Running;
    std::istringstream stream(source);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        // A carriage return at the end of the line is dropped before any check.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A three-byte prefix at the very start of the source is dropped, so the first word reads
        // whole.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Set before any check that can fail, so every error names this line; blank and comment
        // lines never change it.
        error.line = number;
        if (line.find('\0') != std::string::npos) {
            error.message = "the line holds a NUL character";
            return false;
        }
        // Whatever a line names is sent on as JSON text, which must be UTF-8.
        if (!isValidUTF8(line)) {
            error.message = "the line is not valid UTF-8";
            return false;
        }
        std::vector<Token> words;
        if (!tokenize(line, words, error.message))
            return false;
        Command command;
        command.line = number;
        // The text keeps the line from its first non-blank character, so leading indentation is
        // dropped.
        command.text = line.substr(first);
        if (!parseCommand(line, words, booted, command, error.message))
            return false;
        script.m_commands.push_back(std::move(command));
    }
    // Cleared on success, so the caller never sees a line number left from an earlier failed
    // parse.
    error = {};
    return true;
}

}
