#include "sim/springboard/DarwinLog.h"

#include "sim/scenario/DeviceFiles.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceRoot.h"

#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

// The round's record also lives in a file of the device, one name a line
// after a first line holding the round, so that a SpringBoard started by a
// restart within the round (the restart row of the settings pane, a post of
// the restart notification) goes on with the names that led to it.

struct Log {
    std::mutex mutex;
    std::vector<std::string> names;
    std::optional<long long> round;
    // Names read from the file at start, at the front of `names`, and the
    // round they belong to; kept when the first request is of that round.
    std::size_t carried { 0 };
    std::optional<long long> carriedRound;
    std::optional<std::string> file;
    // What the file holds: its round and how many names. A file without
    // names is left alone when a round starts, since a stale round with no
    // names carries nothing; the first name of a round writes it afresh.
    std::optional<long long> fileRound;
    std::size_t fileNames { 0 };
};

Log& log()
{
    static Log* const s_log = new Log;
    return *s_log;
}

// A round's record is bounded, so a product that posts in a loop cannot
// grow the state without end; the latest names are kept.
constexpr std::size_t maximumNames = 10000;

std::optional<long long> parseRound(const std::string& line)
{
    try {
        std::size_t used = 0;
        long long round = std::stoll(line, &used);
        return used == line.size() ? std::optional(round) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Names may hold any byte: the file escapes backslashes and line breaks.
std::string escaped(const std::string& name)
{
    std::string line;
    for (char c : name) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

std::string unescaped(const std::string& line)
{
    std::string name;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            name += line[i] == 'n' ? '\n' : line[i];
        } else {
            name += line[i];
        }
    }
    return name;
}

void appendLine(const std::string& line)
{
    if (!log().file)
        return;
    int fd = open(log().file->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    std::string text = escaped(line) + "\n";
    if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
        ++log().fileNames;
    close(fd);
}

// Writes the whole record afresh: after a new round starts, or when the
// bound drops the oldest name.
void rewriteFile()
{
    if (!log().file)
        return;
    std::string text = (log().round ? std::to_string(*log().round) : std::string("-")) + "\n";
    for (const auto& name : log().names)
        text += escaped(name) + "\n";
    if (platform::writeFileAtomically(*log().file, text) == 0) {
        log().fileRound = log().round;
        log().fileNames = log().names.size();
    }
}

// Brings the file to a round that starts: only a file holding names needs it.
void startRoundInFile()
{
    Log& l = log();
    if (l.fileNames > 0 || !l.names.empty())
        rewriteFile();
}

void loadFile()
{
    Log& l = log();
    auto file = platform::devicePath(darwinRecordSystemPath);
    if (!file)
        return;
    auto folder = file->substr(0, file->rfind('/'));
    if (!platform::createHostDirectories(folder))
        return;
    l.file = *file;
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    if (in && std::getline(in, line))
        l.carriedRound = parseRound(line);
    while (l.carriedRound && std::getline(in, line) && l.names.size() < maximumNames) {
        l.names.push_back(unescaped(line));
    }
    l.carried = l.names.size();
    l.fileRound = l.carriedRound;
    l.fileNames = l.names.size();
}

}

void startDarwinLog()
{
    {
        std::lock_guard lock(log().mutex);
        loadFile();
    }
    platform::notify::setMonitor([](const std::string& name) {
        std::lock_guard lock(log().mutex);
        auto& names = log().names;
        bool dropped = names.size() == maximumNames;
        if (dropped)
            names.erase(names.begin());
        names.push_back(name);
        if (dropped || log().fileRound != log().round)
            rewriteFile();
        else
            appendLine(name);
    });
}

nlohmann::json darwinLog()
{
    std::lock_guard lock(log().mutex);
    return log().names;
}

void noteRequestRound(long long round)
{
    Log& l = log();
    std::lock_guard lock(l.mutex);
    if (!l.round) {
        // The first request: what an earlier SpringBoard recorded stays only
        // when this process was started within that same round.
        if (l.carriedRound != round)
            l.names.erase(l.names.begin(), l.names.begin() + static_cast<std::ptrdiff_t>(std::min(l.carried, l.names.size())));
        l.carried = 0;
        l.round = round;
        if (l.fileRound != round || l.fileNames != l.names.size())
            startRoundInFile();
        return;
    }
    if (*l.round != round) {
        l.names.clear();
        l.round = round;
        startRoundInFile();
    }
}

}
