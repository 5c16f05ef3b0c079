#include "ReminderWriter.h"

#include "CalendarFile.h"
#include "WallClock.h"

#include "platform/foundation/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace eventkit {

namespace {

// One logical line: its first physical line and the continuation lines
// folded under it, as byte offsets [begin, end) including the line ends.
struct LogicalLine {
    size_t begin { 0 };
    size_t end { 0 };
    std::string_view firstLine;
};

std::vector<LogicalLine> logicalLines(const std::string& bytes)
{
    std::vector<LogicalLine> lines;
    size_t position = 0;
    while (position < bytes.size()) {
        size_t newline = bytes.find('\n', position);
        size_t next = newline == std::string::npos ? bytes.size() : newline + 1;
        std::string_view text(bytes.data() + position, next - position);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        bool continuation = position > 0 && (bytes[position] == ' ' || bytes[position] == '\t') && !lines.empty();
        if (continuation)
            lines.back().end = next;
        else
            lines.push_back({ position, next, text });
        position = next;
    }
    return lines;
}

// The property name of a line: what comes before ';' or ':'.
std::string_view nameOf(std::string_view line)
{
    size_t end = line.find_first_of(";:");
    return line.substr(0, end == std::string_view::npos ? line.size() : end);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string upperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A to-do's BEGIN line and the END line that closes it, as logical lines.
struct TodoExtent {
    size_t begin { 0 };
    size_t end { 0 };
};

// The to-dos a reader lists, in its order, found as libical nests the lines:
// a BEGIN opens a component inside the open one and any END closes the open
// one, whatever it names (an END with nothing open is passed over). Listed
// are the to-dos right inside a calendar that is a top component of the
// file, once that calendar is closed; a top component left open at the end
// of the file is read as nothing.
std::vector<TodoExtent> listedTodos(const std::vector<LogicalLine>& lines)
{
    struct Open {
        std::string name;
        size_t line;
    };
    std::vector<Open> open;
    std::vector<TodoExtent> listed;
    std::vector<TodoExtent> inOpenCalendar;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i].firstLine;
        std::string_view name = nameOf(line);
        if (equalsIgnoringCase(name, "BEGIN")) {
            open.push_back({ upperCase(line.substr(std::min(line.size(), name.size() + 1))), i });
            continue;
        }
        if (!equalsIgnoringCase(name, "END") || open.empty())
            continue;
        Open closed = std::move(open.back());
        open.pop_back();
        if (closed.name == "VTODO" && open.size() == 1 && open[0].name == "VCALENDAR")
            inOpenCalendar.push_back({ closed.line, i });
        if (open.empty()) {
            listed.insert(listed.end(), inOpenCalendar.begin(), inOpenCalendar.end());
            inOpenCalendar.clear();
        }
    }
    return listed;
}

// The to-do at the location among those a reader lists: the one at its place
// when that one bears its UID, else the only one that does.
std::optional<size_t> locateTodo(const std::vector<TodoItem>& todos, const ReminderLocation& location)
{
    if (location.ordinal < todos.size() && (location.uid.empty() || todos[location.ordinal].uid == location.uid))
        return location.ordinal;
    if (location.uid.empty())
        return std::nullopt;
    std::optional<size_t> found;
    for (size_t i = 0; i < todos.size(); ++i) {
        if (todos[i].uid != location.uid)
            continue;
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

}

std::string utcStamp(double instant)
{
    WallTime time = utcWallTime(std::floor(instant));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", time.year, time.month, time.day, time.hour, time.minute, time.second);
    return text;
}

std::optional<std::string> rewriteCompletion(const std::string& bytes, const ReminderLocation& location, bool completed, double now)
{
    std::vector<LogicalLine> lines = logicalLines(bytes);
    std::vector<TodoExtent> extents = listedTodos(lines);
    // The writer must see the to-dos the reader sees, one for one; a file
    // whose lines it cannot attribute as the reader does is not rewritten.
    auto read = CalendarFile::parse("", bytes, {});
    if (extents.size() != read->todos().size())
        return std::nullopt;
    std::optional<size_t> index = locateTodo(read->todos(), location);
    if (!index)
        return std::nullopt;
    size_t first = extents[*index].begin;
    size_t last = extents[*index].end;

    // Line ends as the to-do's own END line has them.
    const LogicalLine& endLine = lines[last];
    std::string lineEnd = (endLine.end >= 2 && bytes[endLine.end - 2] == '\r' && bytes[endLine.end - 1] == '\n') ? "\r\n" : "\n";

    std::string stamp = utcStamp(now);
    struct Replacement {
        std::string_view name;
        std::optional<std::string> line;
        bool written { false };
    };
    Replacement replacements[] = {
        { "STATUS", std::string(completed ? "STATUS:COMPLETED" : "STATUS:NEEDS-ACTION") },
        { "COMPLETED", completed ? std::optional<std::string>("COMPLETED:" + stamp) : std::nullopt },
        { "LAST-MODIFIED", "LAST-MODIFIED:" + stamp },
    };

    std::string result;
    result.reserve(bytes.size() + 96);
    result.append(bytes, 0, lines[first].end);
    // Lines the to-do lacks go where its own properties end: before its first
    // nested component (an alarm), else before its END.
    bool added = false;
    auto addMissing = [&] {
        if (added)
            return;
        added = true;
        for (auto& replacement : replacements) {
            if (!replacement.written && replacement.line) {
                result += *replacement.line;
                result += lineEnd;
            }
            replacement.written = true;
        }
    };
    size_t depth = 0;
    for (size_t k = first + 1; k < last; ++k) {
        const LogicalLine& line = lines[k];
        std::string_view name = nameOf(line.firstLine);
        bool begin = equalsIgnoringCase(name, "BEGIN");
        bool end = equalsIgnoringCase(name, "END");
        if (depth == 0 && (begin || end))
            addMissing();
        if (begin)
            ++depth;
        else if (end && depth > 0)
            --depth;
        Replacement* replacement = nullptr;
        if (depth == 0 && !begin && !end) {
            for (auto& candidate : replacements) {
                if (equalsIgnoringCase(name, candidate.name))
                    replacement = &candidate;
            }
        }
        if (!replacement) {
            result.append(bytes, line.begin, line.end - line.begin);
            continue;
        }
        // The first line of the property is replaced where it stands; any
        // repetition of it goes.
        if (!replacement->written && replacement->line) {
            result += *replacement->line;
            result += lineEnd;
        }
        replacement->written = true;
    }
    addMissing();
    result.append(bytes, endLine.begin, std::string::npos);
    return result;
}

bool readsAsRewritten(const std::string& before, const std::string& after, const ReminderLocation& location, bool completed)
{
    auto old = CalendarFile::parse("", before, {});
    auto now = CalendarFile::parse("", after, {});
    if (!old || !now || old->todos().size() != now->todos().size())
        return false;
    std::optional<size_t> target = locateTodo(old->todos(), location);
    if (!target)
        return false;
    for (std::size_t i = 0; i < now->todos().size(); ++i) {
        const auto& was = old->todos()[i];
        const auto& is = now->todos()[i];
        if (is.uid != was.uid || is.title != was.title || is.completed != (i == *target ? completed : was.completed))
            return false;
    }
    return true;
}

bool replaceFileAtomically(const std::string& hostPath, const std::string& bytes)
{
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The temporary file's dot name is never read as a calendar of the store.
    return platform::writeFileAtomically(hostPath, bytes, { static_cast<mode_t>(info.st_mode & 07777), platform::AtomicSync::File, false }) == 0;
}

}
