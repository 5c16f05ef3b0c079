/*
 * Keeps the store's folder of .ics files in memory as parsed CalendarFile objects and builds
 * calendars, event occurrences and reminders from them. refresh lists the folder again, uses an
 * inotify watch to skip the listing when nothing has changed, keeps files whose FileStamp still
 * matches, and reads and parses the rest. Any change to the file list goes through dropCaches,
 * which bumps m_generation and clears every derived cache; occurrences and reminders rebuild when
 * their stored generation or device zone no longer matches. File indices passed to calendarOfFile
 * and occurrences refer to the current m_files, which is sorted by name.
 */
#include "CalendarFolder.h"

#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/DeviceRoot.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eventkit {

namespace {

// Larger files are not calendars anyone exported; they are left out rather
// than read into memory.
constexpr int64_t maximumFileSize = 32 * 1024 * 1024;
// A file that keeps changing while it is read is taken as last read.
constexpr int readAttempts = 3;
// The span expanded for a query: the query's and a little over a month
// after it, so that the queries of the following weeks (whose start moves
// forward with the clock) find their occurrences already expanded.
constexpr double expansionAfter = 35 * 86400.0;

// Accepts names longer than the extension that end in ".ics" and are not hidden: "a.ics" passes,
// while ".ics" alone (not longer) and ".a.ics" (hidden) do not.
bool isCalendarFileName(const std::string& name)
{
    constexpr std::string_view extension = ".ics";
    return name.size() > extension.size() && name[0] != '.'
        && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

FileStamp stampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Seconds and nanoseconds are folded into one count, so tv_sec 2 and tv_nsec 5 give
    // 2000000005.
    stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // The whole mode is kept, so a permission change alters the stamp and writable() follows it
    // after the next refresh.
    stamp.mode = info.st_mode;
    return stamp;
}

}

CalendarFolder& CalendarFolder::shared()
{
    // Created on first use and never deleted, so the instance outlives static destruction.
    static CalendarFolder* folder = new CalendarFolder;
    return *folder;
}

std::string CalendarFolder::hostPath(const std::string& fileName) const
{
    return m_hostFolder + "/" + fileName;
}

// Linear search of the current list by name; null when no file has that name.
std::shared_ptr<CalendarFile> CalendarFolder::file(const std::string& fileName) const
{
    for (const auto& file : m_files) {
        if (file->fileName() == fileName)
            return file;
    }
    return nullptr;
}

// Returns nothing when the first open fails, the path is not a regular file, it is over the size
// limit, or the first read fails. Otherwise it returns the bytes with the stamp taken after
// reading, retrying while the file changed during the read; after readAttempts unstable reads it
// keeps the last one.
std::optional<std::pair<std::string, FileStamp>> CalendarFolder::readFile(const std::string& hostPath)
{
    std::optional<std::pair<std::string, FileStamp>> result;
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        // O_NONBLOCK keeps the open from waiting on a FIFO placed at the path before the S_ISREG
        // check rejects it.
        int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return result;
        struct stat before {};
        if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maximumFileSize) {
            ::close(fd);
            return result;
        }
        std::string bytes;
        bytes.reserve(static_cast<size_t>(before.st_size));
        char buffer[65536];
        bool failed = false;
        while (true) {
            ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            bytes.append(buffer, static_cast<size_t>(count));
            // A file that grows past the limit while it is read fails, even though its size passed
            // the check above.
            if (static_cast<int64_t>(bytes.size()) > maximumFileSize) {
                failed = true;
                break;
            }
        }
        struct stat after {};
        // Stable only when nothing in the stamp moved and the bytes read match the size on disk.
        bool stable = ::fstat(fd, &after) == 0 && stampOf(before) == stampOf(after) && static_cast<int64_t>(bytes.size()) == after.st_size;
        ::close(fd);
        // A failure on a later attempt returns the previous attempt's read, if there was one.
        if (failed)
            return result;
        result.emplace(std::move(bytes), stampOf(after));
        if (stable)
            break;
    }
    return result;
}

void CalendarFolder::stopWatching()
{
    if (m_watchFD >= 0)
        ::close(m_watchFD);
    m_watchFD = -1;
    m_watchedDevice = m_watchedInode = 0;
}

// Any earlier watch is closed first. When setup fails, m_watchFD stays -1, so
// unchangedSinceLastLook returns false and every refresh lists the folder.
void CalendarFolder::watch(const std::string& hostFolder)
{
    stopWatching();
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return;
    // Every change a file of the folder can go through, and the folder
    // itself going away; a link is not followed.
    constexpr uint32_t events = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
        | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
    struct stat info {};
    if (::inotify_add_watch(fd, hostFolder.c_str(), events) < 0 || ::stat(hostFolder.c_str(), &info) != 0) {
        ::close(fd);
        return;
    }
    m_watchFD = fd;
    m_watchedDevice = info.st_dev;
    m_watchedInode = info.st_ino;
}

// Drains every queued event without blocking. Returns true only when no event arrived, invalidate
// was not called since the last listing, no entry may be a link, and the path still names the
// watched folder. End of file or any error other than EAGAIN drops the watch.
bool CalendarFolder::unchangedSinceLastLook(const std::string& hostFolder)
{
    if (m_watchFD < 0)
        return false;
    bool changed = m_lookAgain;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t count = ::read(m_watchFD, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            break;
        if (count <= 0) {
            stopWatching();
            return false;
        }
        // Any event (an overflow of the queue included) means a look.
        changed = true;
    }
    // A watch on the folder does not report changes to link targets elsewhere, so a folder holding
    // links, or entries of unknown type, is listed at every refresh.
    if (changed || m_holdsLinks)
        return false;
    // Another folder at the same path (replaced, or a link changed on the
    // way to it) is not the one watched.
    struct stat info {};
    return ::stat(hostFolder.c_str(), &info) == 0 && info.st_dev == m_watchedDevice && info.st_ino == m_watchedInode;
}

// Returns false only when there is no folder path or the folder cannot be opened, after emptying
// the list.
bool CalendarFolder::refresh()
{
    std::optional<std::string> folder = platform::devicePath(storeFolderPath);
    std::string hostFolder = folder.value_or("");
    // A new path, or none (the empty string), drops every file, so nothing read at the old path is
    // reused.
    if (hostFolder != m_hostFolder) {
        m_hostFolder = hostFolder;
        m_files.clear();
        stopWatching();
        dropCaches();
    }
    if (folder && unchangedSinceLastLook(*folder))
        return true;
    m_lookAgain = false;
    // Watched before the listing, so that a change made while the folder is
    // read shows at the next look.
    if (folder) {
        struct stat info {};
        // A watch is made again when there is none or the path now names another folder.
        if (m_watchFD < 0 || ::stat(folder->c_str(), &info) != 0 || info.st_dev != m_watchedDevice || info.st_ino != m_watchedInode)
            watch(*folder);
    }
    DIR* directory = folder ? ::opendir(folder->c_str()) : nullptr;
    if (!directory) {
        stopWatching();
        if (!m_files.empty()) {
            m_files.clear();
            dropCaches();
        }
        return false;
    }
    std::vector<std::string> names;
    bool holdsLinks = false;
    while (dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (!isCalendarFileName(name))
            continue;
        // DT_UNKNOWN means the file system did not give the type, so the entry might be a link.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            holdsLinks = true;
        names.push_back(std::move(name));
    }
    ::closedir(directory);
    m_holdsLinks = holdsLinks;
    // Sorting fixes the order that file indices refer to and lets a kept file be compared with the
    // file at the same position.
    std::sort(names.begin(), names.end());

    std::vector<std::shared_ptr<CalendarFile>> files;
    files.reserve(names.size());
    // The list counts as changed when its length differs, a name vanished or is not a regular
    // file, a kept file moved position, or any file was read.
    bool changed = names.size() != m_files.size();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string path = hostPath(name);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            changed = true;
            continue;
        }
        std::shared_ptr<CalendarFile> known = file(name);
        if (known && known->stamp() == stampOf(info)) {
            if (i >= m_files.size() || m_files[i] != known)
                changed = true;
            files.push_back(std::move(known));
            continue;
        }
        changed = true;
        auto read = readFile(path);
        if (!read)
            continue;
        // When no change is detected, the files read here are discarded and m_files and its caches
        // stay as they were.
        files.push_back(CalendarFile::parse(name, read->first, read->second));
    }
    if (changed) {
        m_files = std::move(files);
        dropCaches();
    }
    return true;
}

// Removing the file makes the next refresh read it again even when its stamp is unchanged, and
// m_lookAgain makes that refresh list the folder even without watch events.
void CalendarFolder::invalidate(const std::string& fileName)
{
    m_lookAgain = true;
    auto found = std::find_if(m_files.begin(), m_files.end(), [&](const auto& file) { return file->fileName() == fileName; });
    if (found == m_files.end())
        return;
    m_files.erase(found);
    dropCaches();
}

void CalendarFolder::dropCaches()
{
    ++m_generation;
    m_expansion = {};
    m_calendars.clear();
    m_reminders.clear();
    m_remindersGeneration = 0;
}

// Calendars are made lazily per index and the same object is returned until dropCaches; the vector
// is resized to the file count when the two differ.
rt::Ref<EKCalendar> CalendarFolder::calendarOfFile(uint32_t index)
{
    if (index >= m_files.size())
        return nullptr;
    if (m_calendars.size() != m_files.size())
        m_calendars.assign(m_files.size(), nullptr);
    auto& calendar = m_calendars[index];
    if (!calendar) {
        const CalendarFile& file = *m_files[index];
        calendar = EKCalendar::make(file.fileName(), file.title(), file.color(), file.writable());
    }
    return calendar;
}

std::vector<FolderOccurrence*> CalendarFolder::occurrences(double from, double to, const std::vector<uint32_t>& wanted)
{
    std::vector<FolderOccurrence*> result;
    if (!(to > from) || wanted.empty())
        return result;
    std::string zone = platform::deviceTimeZone();
    Expansion& cache = m_expansion;
    // The cache serves a query lying within the span already expanded; a query starting a day
    // earlier than cache.from expands everything again from its own start.
    bool covered = cache.generation == m_generation && cache.zone == zone && from >= cache.from && to <= cache.to;
    if (!covered) {
        cache = {};
        cache.generation = m_generation;
        cache.zone = zone;
        cache.from = from;
        // For example, a query over days 0 to 7 expands days 0 to 42, so a later query over days 7
        // to 14 needs no expansion.
        cache.to = to + expansionAfter;
        std::vector<Occurrence> found;
        for (uint32_t index = 0; index < m_files.size(); ++index) {
            const CalendarFile& file = *m_files[index];
            for (const auto& series : file.events()) {
                found.clear();
                // A series cut short by the bounds on expansion keeps what
                // it found for the whole span: expanding it again at the next
                // query would cost as much and find no more.
                (void)expandSeries(file, series, cache.from, cache.to, zone, found);
                for (const auto& occurrence : found) {
                    cache.occurrences.push_back({ occurrence, index, nullptr });
                    cache.longest = std::max(cache.longest, occurrence.end - occurrence.start);
                }
            }
        }
        std::stable_sort(cache.occurrences.begin(), cache.occurrences.end(), [](const FolderOccurrence& a, const FolderOccurrence& b) {
            if (a.occurrence.start != b.occurrence.start)
                return a.occurrence.start < b.occurrence.start;
            return a.occurrence.end < b.occurrence.end;
        });
    }

    // Out-of-range wanted indices are ignored, and duplicates are harmless.
    std::vector<bool> included(m_files.size(), false);
    for (uint32_t index : wanted) {
        if (index < included.size())
            included[index] = true;
    }
    // No occurrence lasts longer than cache.longest, so none starting before from minus longest
    // can reach from; with longest 3 days and from at day 10, the scan starts at day 7.
    auto begin = std::lower_bound(cache.occurrences.begin(), cache.occurrences.end(), from - cache.longest,
        [](const FolderOccurrence& occurrence, double time) { return occurrence.occurrence.start < time; });
    for (auto it = begin; it != cache.occurrences.end() && it->occurrence.start < to; ++it) {
        if (included[it->file] && overlaps(it->occurrence.start, it->occurrence.end, from, to))
            result.push_back(&*it);
    }
    // The pointers refer into cache.occurrences and stay valid only until the next uncovered query
    // or dropCaches.
    return result;
}

const std::vector<FolderReminder>& CalendarFolder::reminders()
{
    std::string zone = platform::deviceTimeZone();
    if (m_remindersGeneration == m_generation && m_remindersZone == zone)
        return m_reminders;
    m_reminders.clear();
    for (uint32_t index = 0; index < m_files.size(); ++index) {
        const CalendarFile& file = *m_files[index];
        for (const auto& todo : file.todos()) {
            FolderReminder reminder { index, &todo, std::nullopt };
            if (todo.due)
                reminder.due = todo.afterStart ? file.instantAfter(*todo.due, *todo.afterStart, zone) : file.instant(*todo.due, zone);
            m_reminders.push_back(reminder);
        }
    }
    m_remindersGeneration = m_generation;
    m_remindersZone = zone;
    return m_reminders;
}

}
