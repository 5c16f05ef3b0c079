#pragma once

// The store's folder, as the event stores of a process share it.
//
// The store is the device folder /var/mobile/Library/Calendars: every file in
// it whose name ends in ".ics" is one calendar, one reminder list, or both.
// Files are taken in the byte order of their names; that order is the
// order of the store's calendars and lists.
//
// Each file is parsed once and read again only when it changes on disk
// (another inode, size, modification time or mode). The folder itself is
// watched (inotify): while nothing in it changed since the last look, a
// refresh neither lists it nor looks at its files. A folder holding links
// is looked at whole each time, since a change where a link leads is not
// seen in the folder. Occurrences of the
// events are expanded for a span around the last query and kept until a
// file or the device's zone changes, so a query that falls inside that span
// only filters. Main thread only, like the stores that use it.

#include "CalendarFile.h"
#include "EKCalendar.h"
#include "EKEvent.h"
#include "Recurrence.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eventkit {

inline constexpr std::string_view storeFolderPath = "/var/mobile/Library/Calendars";

struct FolderOccurrence {
    Occurrence occurrence;
    // Index into files().
    uint32_t file { 0 };
    // The event object that stands for the occurrence, made at the first
    // query that answers it and shared by the later ones: events cannot be
    // changed, and a pill asks for thousands of them at every layout pass.
    rt::Ref<EKEvent> event;
};

struct FolderReminder {
    uint32_t file { 0 };
    const TodoItem* todo { nullptr };
    // The due instant, when the to-do has one.
    std::optional<double> due;
};

class CalendarFolder {
public:
    // The folder of the running device (its path resolved afresh each time,
    // so a change of device root gives another folder).
    static CalendarFolder& shared();

    // Looks at the folder and reads what changed. Answers false when the
    // folder cannot be reached; the files then are none.
    bool refresh();

    const std::vector<std::shared_ptr<CalendarFile>>& files() const { return m_files; }
    // The host path of a file of the folder.
    std::string hostPath(const std::string& fileName) const;
    std::shared_ptr<CalendarFile> file(const std::string& fileName) const;

    // Occurrences that overlap [from, to), of the files whose indices are
    // listed, in start order (then end order, then file order). The pointers
    // hold until the next refresh or query.
    std::vector<FolderOccurrence*> occurrences(double from, double to, const std::vector<uint32_t>& files);
    // The calendar object of a file, shared by the events of the expansion.
    rt::Ref<EKCalendar> calendarOfFile(uint32_t file);
    // Every to-do of every file, in file order, with its due instant.
    const std::vector<FolderReminder>& reminders();

    // Forgets a file's reading, so the next refresh reads it again.
    void invalidate(const std::string& fileName);

    // Reads a whole file, again when it changed while it was read; nullopt
    // when it cannot be read or is not a plain file.
    static std::optional<std::pair<std::string, FileStamp>> readFile(const std::string& hostPath);

private:
    CalendarFolder() = default;
    void dropCaches();
    // True when the watch says nothing changed since the last look.
    bool unchangedSinceLastLook(const std::string& hostFolder);
    void watch(const std::string& hostFolder);
    void stopWatching();

    std::string m_hostFolder;
    // The watch of the folder: its inotify descriptor, and the folder it
    // watches (device and inode), -1 when there is none.
    int m_watchFD { -1 };
    uint64_t m_watchedDevice { 0 };
    uint64_t m_watchedInode { 0 };
    bool m_holdsLinks { false };
    // A file was forgotten: the next refresh looks whatever the watch says.
    bool m_lookAgain { false };
    std::vector<std::shared_ptr<CalendarFile>> m_files;
    uint64_t m_generation { 1 };

    // The expanded span.
    struct Expansion {
        uint64_t generation { 0 };
        std::string zone;
        double from { 0 };
        double to { 0 };
        double longest { 0 };
        std::vector<FolderOccurrence> occurrences;
    };
    Expansion m_expansion;

    std::vector<rt::Ref<EKCalendar>> m_calendars;

    uint64_t m_remindersGeneration { 0 };
    std::string m_remindersZone;
    std::vector<FolderReminder> m_reminders;
};

}
