#include "ReminderWriter.h"

#include "CalendarFile.h"
#include "WallClock.h"

#include "platform/foundation/WriteFault.h"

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

bool isBegin(std::string_view line, std::string_view component)
{
    return equalsIgnoringCase(nameOf(line), "BEGIN") && line.size() > 6 && equalsIgnoringCase(line.substr(6), component);
}

bool isEnd(std::string_view line, std::string_view component)
{
    return equalsIgnoringCase(nameOf(line), "END") && line.size() > 4 && equalsIgnoringCase(line.substr(4), component);
}

std::string_view valueOf(std::string_view line)
{
    size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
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

    // Find the to-do: [first, last] are its BEGIN and END lines.
    std::optional<size_t> first;
    std::optional<size_t> last;
    unsigned ordinal = 0;
    for (size_t i = 0; i < lines.size() && !last; ++i) {
        if (!isBegin(lines[i].firstLine, "VTODO"))
            continue;
        size_t depth = 0;
        std::optional<size_t> end;
        std::string_view uid;
        for (size_t k = i + 1; k < lines.size(); ++k) {
            std::string_view line = lines[k].firstLine;
            if (isEnd(line, "VTODO") && depth == 0) {
                end = k;
                break;
            }
            if (equalsIgnoringCase(nameOf(line), "BEGIN"))
                ++depth;
            else if (equalsIgnoringCase(nameOf(line), "END") && depth > 0)
                --depth;
            else if (depth == 0 && equalsIgnoringCase(nameOf(line), "UID") && uid.empty())
                uid = valueOf(line);
        }
        bool matches = location.uid.empty() ? ordinal == location.ordinal : uid == location.uid;
        ++ordinal;
        if (!matches)
            continue;
        if (!end)
            return std::nullopt;
        first = i;
        last = end;
    }
    if (!first || !last)
        return std::nullopt;

    // Line ends as the to-do's own END line has them.
    const LogicalLine& endLine = lines[*last];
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
    result.append(bytes, 0, lines[*first].end);
    // Lines the to-do lacks go where its own properties end: before its first
    // nested component (an alarm), or before a stray END, else before its END.
    // A reader takes them as the to-do's wherever the rest of it leads.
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
    for (size_t k = *first + 1; k < *last; ++k) {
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
    bool found = false;
    for (std::size_t i = 0; i < now->todos().size(); ++i) {
        const auto& was = old->todos()[i];
        const auto& is = now->todos()[i];
        // The writer changes the first to-do that matches.
        bool target = !found && (location.uid.empty() ? is.ordinal == location.ordinal : is.uid == location.uid);
        if (is.uid != was.uid || is.title != was.title || is.completed != (target ? completed : was.completed))
            return false;
        found = found || target;
    }
    return found;
}

bool replaceFileAtomically(const std::string& hostPath, const std::string& bytes)
{
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash);
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    // A name beginning with a dot is never read as a calendar of the store.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(temporary.begin(), temporary.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return false;
    temporary = buffer.data();
    bool ok = ::fchmod(fd, info.st_mode & 07777) == 0 && platform::writeFaultAllowsWrite();
    size_t written = 0;
    while (ok && written < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            ok = false;
        else
            written += static_cast<size_t>(count);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        platform::writeFaultBeforeRename();
    ok = ok && ::rename(temporary.c_str(), hostPath.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}
