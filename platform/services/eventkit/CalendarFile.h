#pragma once

// One iCalendar file of the store, read once into plain data.
//
// A file is one calendar (when it holds events) and one reminder list (when
// it holds to-dos), or both. Reading never fails: whatever libical can make
// of the bytes is kept, components it cannot use (no start, no due where one
// is needed) are left out, and a file that is not iCalendar at all simply
// holds nothing. Times are kept as their wall-clock reading and a zone, so
// that floating times follow the device's zone when it changes.

#include "WallClock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _icaltimezone;

namespace eventkit {

// Where a wall-clock reading is read.
struct ZoneRef {
    enum class Kind : uint8_t { Floating, Utc, Defined, Standard };
    Kind kind { Kind::Floating };
    // Index into the file's zone table for Defined and Standard.
    uint32_t index { 0 };
};

struct TimeValue {
    WallTime wall;
    bool isDate { false };
    ZoneRef zone;
};

// A nominal length, as DURATION writes it: days keep the wall-clock time
// across a change of offset, seconds are exact.
struct Length {
    int days { 0 };
    int64_t seconds { 0 };
};

struct EventComponent {
    std::string title;
    TimeValue start;
    std::optional<TimeValue> end;
    std::optional<Length> duration;
    std::optional<TimeValue> recurrenceID;
};

struct EventSeries {
    EventComponent master;
    // Unparsed RRULE values; parsed again at each expansion, where libical
    // needs them in its own form.
    std::vector<std::string> rules;
    std::vector<TimeValue> rdates;
    std::vector<TimeValue> exdates;
    std::vector<EventComponent> overrides;
};

struct TodoItem {
    std::string title;
    std::string uid;
    // Position among the file's to-dos, in file order.
    uint32_t ordinal { 0 };
    std::optional<TimeValue> due;
    std::optional<Length> afterStart;
    bool completed { false };
};

// Identity of a file's content on disk: a change of any part means the
// file was replaced or written.
struct FileStamp {
    uint64_t device { 0 };
    uint64_t inode { 0 };
    int64_t size { -1 };
    int64_t modifiedNanoseconds { 0 };
    uint32_t mode { 0 };
    bool operator==(const FileStamp&) const = default;
};

class CalendarFile {
public:
    ~CalendarFile();
    CalendarFile(const CalendarFile&) = delete;
    CalendarFile& operator=(const CalendarFile&) = delete;

    // Reads the bytes; fileName is the file's name inside the folder.
    static std::unique_ptr<CalendarFile> parse(const std::string& fileName, const std::string& bytes, FileStamp);

    const std::string& fileName() const { return m_fileName; }
    const std::string& title() const { return m_title; }
    // "#RRGGBB".
    const std::string& color() const { return m_color; }
    bool writable() const { return (m_stamp.mode & 0200) != 0; }
    const FileStamp& stamp() const { return m_stamp; }
    bool hasEvents() const { return m_hasEvents; }
    bool hasTodos() const { return m_hasTodos; }

    const std::vector<EventSeries>& events() const { return m_events; }
    const std::vector<TodoItem>& todos() const { return m_todos; }

    // The instant of a reading of this file; floating readings (and those in
    // zones nobody knows) in the device's zone.
    double instant(const TimeValue&, const std::string& deviceZone) const;
    // What a clock in the reading's zone shows at the instant.
    WallTime wallTime(double instant, const ZoneRef&, const std::string& deviceZone) const;
    // The reading plus a nominal length, as an instant.
    double instantAfter(const TimeValue&, const Length&, const std::string& deviceZone) const;

private:
    CalendarFile() = default;

    std::string m_fileName;
    std::string m_title;
    std::string m_color;
    FileStamp m_stamp;
    bool m_hasEvents { false };
    bool m_hasTodos { false };
    std::vector<EventSeries> m_events;
    std::vector<TodoItem> m_todos;
    // Zones the file defines itself (VTIMEZONE), owned.
    std::vector<_icaltimezone*> m_definedZones;
    std::vector<std::string> m_standardZones;
};

// Text made safe to show: invalid UTF-8 sequences become U+FFFD.
std::string validUTF8(std::string_view);

}
