/*
 * Keeps the last parsed dictionary of one device file and parses the file again only when it may
 * have changed. read() waits for writes behind, opens the file, and under the mutex compares fstat
 * of that descriptor with the stat of the held copy through holds(). holds() matches only when the
 * copy is trusted and inode, device, size and nanosecond modification time all agree. Readers
 * share the held copy, which read() replaces and never edits.
 */
#include "CachedDictionaryFile.h"

#include "DeviceRoot.h"
#include "PropertyList.h"
#include "WriteBehind.h"

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Some file systems keep modification times to the second or two.
constexpr time_t racyWindowSeconds = 2;

// Allocated once and never freed, so the shared empty dictionary stays valid through static
// destruction.
const std::shared_ptr<const Dictionary>& emptyDictionary()
{
    static const auto* const s_empty = new std::shared_ptr<const Dictionary>(std::make_shared<const Dictionary>());
    return *s_empty;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}

CachedDictionaryFile::CachedDictionaryFile(std::string systemPath)
    : m_systemPath(std::move(systemPath))
{
}

bool CachedDictionaryFile::holds(const struct stat& info) const
{
    return m_trusted && info.st_ino == m_info.st_ino && info.st_dev == m_info.st_dev && info.st_size == m_info.st_size
        && sameTime(info.st_mtim, m_info.st_mtim);
}

std::shared_ptr<const Dictionary> CachedDictionaryFile::read()
{
    // A file handed to the writer is read as it will be.
    waitForWritesBehind();
    int fd = openDeviceFile(m_systemPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    std::lock_guard lock(m_mutex);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0)
            close(fd);
        // Clearing trust makes the next successful open parse even if its stat matches the old
        // copy.
        m_trusted = false;
        m_dictionary = emptyDictionary();
        return m_dictionary;
    }
    if (holds(info)) {
        close(fd);
        return m_dictionary;
    }
    auto value = readPropertyListFromDescriptor(fd);
    Dictionary* dictionary = value ? value->mutableDictionary() : nullptr;
    // Anything other than a dictionary, or a failed parse, is cached as the shared empty
    // dictionary with the file's stat.
    m_dictionary = dictionary ? std::make_shared<const Dictionary>(std::move(*dictionary)) : emptyDictionary();
    m_info = info;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Example: modified at second 100 and read at 102 gives 2, not above the window, so the next
    // read parses again; read at 103 it is trusted.
    m_trusted = now.tv_sec - info.st_mtim.tv_sec > racyWindowSeconds;
    return m_dictionary;
}

}
