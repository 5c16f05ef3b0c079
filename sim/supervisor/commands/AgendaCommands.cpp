// Commands of the event store: calendar, event, reminder and store-file. They
// write the store's iCalendar files straight into the device's folder, so
// they run before boot as well as after it; the store reads a file again
// when it changes on disk.

#include "sim/supervisor/ScenarioContext.h"

#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/LocalTime.h"
#include "sim/scenario/Words.h"
#include "sim/supervisor/DeviceFileIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Colour used by `calendar` without color= and by calendars that StoreFile::add creates
// implicitly.
constexpr const char* defaultColor = "#1BADF8";
// Files are installed either read-only for everyone or also owner-writable; StoreFile::add reads
// the owner-write bit back so a rewrite keeps the file's mode.
constexpr fs::perms readOnlyMode = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms writableMode = readOnlyMode | fs::perms::owner_write;

// Splits "key=value" words after the fixed arguments; false on a word
// without "=", an unknown key or a key given twice.
bool options(CommandLine& line, std::size_t fixed, const std::vector<std::string>& known, json& result)
{
    // Values stay strings here; boolean() later converts the flag keys in place.
    result = json::object();
    const auto& tokens = line.tokens();
    // Scanning starts after the fixed positional words, so for `event` index 2 skips CALENDAR and
    // TITLE.
    for (std::size_t index = fixed; index < tokens.size(); ++index) {
        const std::string& word = tokens[index].text;
        auto option = splitKeyValue(word);
        if (!option)
            return line.fail("expected KEY=VALUE, not '" + word + "'");
        const std::string& key = option->key;
        if (std::find(known.begin(), known.end(), key) == known.end())
            return line.fail("unknown option '" + key + "'");
        if (result.contains(key))
            return line.fail("option '" + key + "' given twice");
        result[key] = option->value;
    }
    return true;
}

// A calendar's or list's name becomes its file's name.
bool storeName(CommandLine& line, const char* name, const char* what)
{
    if (!line.nonEmpty(name, what))
        return false;
    // The name becomes a path component, so a slash, the dot names or an embedded NUL would take
    // it out of the store folder or break the path.
    const std::string text = line.arguments()[name].get<std::string>();
    if (text.find('/') != std::string::npos || text == "." || text == ".." || text.find('\0') != std::string::npos)
        return line.fail(std::string(what) + " cannot hold '/' or be '.' or '..': '" + text + "'");
    return true;
}

// An absent key passes untouched. A present one is replaced by a JSON boolean so that later
// value(key, default) calls read a bool and not the original string.
bool boolean(CommandLine& line, json& options, const char* key)
{
    if (!options.contains(key))
        return true;
    const std::string value = options[key].get<std::string>();
    auto flag = parseTrueFalse(value);
    if (!flag)
        return line.fail(std::string(key) + " must be true or false, not '" + value + "'");
    options[key] = *flag;
    return true;
}

// The text must be exactly ten characters and the scan must stop after three fields; the trailing
// %c catches extra text. So "2024-03-05" passes, while "2024-03-05T09" fails on length.
bool isDateOnly(const std::string& text)
{
    int year, month, day;
    char rest;
    return text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) == 3;
}

// With dateAllowed, a bare date is tried as its midnight first; anything else must parse as a full
// local date-time. This only validates: the parsed value is dropped, and execution parses the text
// again through readTime.
bool dateTime(CommandLine& line, const std::string& text, const char* key, bool dateAllowed)
{
    LocalDateTime parsed;
    if (dateAllowed && isDateOnly(text) && parseLocalDateTime(text + "T00:00:00", parsed))
        return true;
    if (!parseLocalDateTime(text, parsed))
        return line.fail(std::string(key) + " must be a local date-time such as 2024-03-05T09:05:00" + (dateAllowed ? " or a date" : "")
            + ", not '" + text + "'");
    return true;
}

// Escapes iCalendar property text. Backslash, semicolon and comma get a leading backslash, a
// newline becomes the two characters \n, and carriage returns are dropped, so a title cannot open
// a new property line.
std::string escapeText(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            result += '\\', result += c;
        else if (c == '\n')
            result += "\\n";
        else if (c != '\r')
            result += c;
    }
    return result;
}

std::string twoDigits(int value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// Basic iCalendar forms: 2024-03-05T09:05:30.7 gives 20240305 here and 20240305T090530 from
// icsDateTime, with the seconds floored.
std::string icsDate(const LocalDateTime& time)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", time.year, time.month, time.day);
    return buffer;
}

std::string icsDateTime(const LocalDateTime& time)
{
    return icsDate(time) + "T" + twoDigits(time.hour) + twoDigits(time.minute) + twoDigits(static_cast<int>(std::floor(time.second)));
}

// The local reading of an instant in a zone, back as a LocalDateTime.
LocalDateTime localReading(double instant, const std::string& zone)
{
    LocalDateTime result;
    parseLocalDateTime(formatLocalDateTime(std::floor(instant), zone), result);
    return result;
}

// From noon UTC, adding one day's seconds lands in the middle of the next date, which is then cut
// back to midnight: 2024-03-05 gives 2024-03-06 00:00.
LocalDateTime nextDay(const LocalDateTime& date)
{
    LocalDateTime noon = date;
    noon.hour = 12, noon.minute = 0, noon.second = 0;
    LocalDateTime result = localReading(secondsSince1970(noon, "UTC") + 86400, "UTC");
    result.hour = result.minute = 0, result.second = 0;
    return result;
}

// Reads a bare date as its midnight and anything else as a date-time. Parse results are ignored
// because the parsing step already accepted the same text.
LocalDateTime readTime(const std::string& text)
{
    LocalDateTime result;
    if (isDateOnly(text))
        parseLocalDateTime(text + "T00:00:00", result);
    else
        parseLocalDateTime(text, result);
    return result;
}

// One calendar or reminders list, stored as NAME.ics in the store's system folder; m_path is that
// system path on the host. Reads go straight to the host path, and every write goes through the
// device's installFile.
class StoreFile {
public:
    StoreFile(ScenarioContext& device, const std::string& name)
        : m_device(device)
        , m_systemPath(std::string(calendarStoreSystemFolder) + "/" + name + ".ics")
        , m_path(device.device().hostPath(m_systemPath))
        , m_name(name)
    {
    }

    // symlink_status is used so that a link counts as present even when its target is not.
    bool exists() const
    {
        std::error_code code;
        return fs::exists(fs::symlink_status(m_path, code));
    }

    // A new, empty calendar file (an existing one keeps its components).
    bool create(bool writable, const std::string& color, std::string& error)
    {
        std::string components;
        if (exists() && !read(components, error))
            return false;
        // Lines end in CRLF throughout; components are spliced in unchanged between the header and
        // the closing line.
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tavrin//Scenario//EN\r\nX-WR-CALNAME:" + escapeText(m_name)
            + "\r\nX-APPLE-CALENDAR-COLOR:" + color + "\r\n" + components + "END:VCALENDAR\r\n";
        return write(text, writable, error);
    }

    // Adds a component before the calendar's end, making the calendar when missing.
    bool add(const std::string& component, std::string& error)
    {
        // An event or reminder for a calendar that does not exist yet creates it, writable and
        // with the default colour.
        if (!exists() && !create(true, defaultColor, error))
            return false;
        std::error_code code;
        // Takes the current owner-write bit so that adding to a read-only calendar leaves it
        // read-only.
        bool writable = (fs::status(m_path, code).permissions() & fs::perms::owner_write) != fs::perms::none;
        std::string text;
        if (!readInputFile(m_path, text, error))
            return false;
        // Inserted before the last END:VCALENDAR, so each new component follows the earlier ones.
        auto end = text.rfind("END:VCALENDAR");
        if (end == std::string::npos) {
            error = "'" + m_path.filename().string() + "' is not a calendar file";
            return false;
        }
        text.insert(end, component);
        return write(text, writable, error);
    }

private:
    // The components of the existing file, between its header and its end.
    bool read(std::string& components, std::string& error)
    {
        std::string text;
        if (!readInputFile(m_path, text, error))
            return false;
        // Components start at the first BEGIN:V after the calendar's own BEGIN:VCALENDAR, and
        // searching from one past it skips that line. Header lines before the first component are
        // dropped because create writes its own. With no BEGIN:VCALENDAR at all, npos + 1 wraps to
        // 0 and the search starts at the beginning.
        auto begin = text.find("BEGIN:V", text.find("BEGIN:VCALENDAR") + 1);
        auto end = text.rfind("END:VCALENDAR");
        if (end == std::string::npos) {
            error = "'" + m_path.filename().string() + "' is not a calendar file";
            return false;
        }
        // No component, or only one that begins after the end marker, gives an empty body.
        components = begin != std::string::npos && begin < end ? text.substr(begin, end - begin) : std::string();
        return true;
    }

    // The new file replaces the old whole, a link included: nothing is
    // written through a link, wherever it leads.
    bool write(const std::string& text, bool writable, std::string& error)
    {
        return m_device.device().installFile(text, m_systemPath, error, writable ? writableMode : readOnlyMode);
    }

    ScenarioContext& m_device;
    std::string m_systemPath;
    fs::path m_path;
    std::string m_name;
};

// Counter shared by every event and reminder made in the process. Together with the device's
// current time in nextUID, it keeps two components made in the same second distinct.
int s_uid = 0;

std::string nextUID(ScenarioContext& device)
{
    return "tavrin-scenario-" + std::to_string(static_cast<long long>(device.currentTime())) + "-" + std::to_string(++s_uid);
}

// The first lambda checks the line and stores the options; the second runs against the device
// later.
const CommandRegistration calendarCommand { {
    "calendar", "NAME [writable=true|false] [color=#RRGGBB]", Phase::Any,
    [](CommandLine& line) {
        json parsed;
        if (!storeName(line, "name", "calendar name") || !options(line, 1, { "writable", "color" }, parsed) || !boolean(line, parsed, "writable"))
            return false;
        if (parsed.contains("color")) {
            const std::string color = parsed["color"].get<std::string>();
            // The colour must be exactly seven characters: a '#' followed by six hex digits of
            // either case.
            bool valid = color.size() == 7 && color[0] == '#' && color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (!valid)
                return line.fail("color must read #RRGGBB, not '" + color + "'");
        }
        line.arguments()["options"] = parsed;
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        const json& parsed = arguments["options"];
        std::string error;
        StoreFile file(device, arguments["name"].get<std::string>());
        // writable defaults to true and the colour to defaultColor when they are omitted.
        if (!file.create(parsed.value("writable", true), parsed.value("color", std::string(defaultColor)), error))
            return device.deviceFailure(error);
        return device.passed();
    } } };

const CommandRegistration eventCommand { {
    "event", "CALENDAR \"TITLE\" start=DATETIME [end=DATETIME] [allday=true] [tz=ZONE] [rrule=\"RULE\"] [exdate=DATETIME,…]", Phase::Any,
    [](CommandLine& line) {
        json parsed;
        if (!storeName(line, "calendar", "calendar name")
            || !options(line, 2, { "start", "end", "allday", "tz", "rrule", "exdate" }, parsed) || !boolean(line, parsed, "allday"))
            return false;
        if (!parsed.contains("start"))
            return line.fail("an event needs start=DATETIME");
        // allday decides both whether bare dates are accepted for start, end and exdate, and later
        // whether stamps are written as DATE values or as TZID date-times.
        bool allDay = parsed.value("allday", false);
        if (!dateTime(line, parsed["start"], "start", allDay))
            return false;
        if (parsed.contains("end") && !dateTime(line, parsed["end"], "end", allDay))
            return false;
        if (parsed.contains("tz") && !isKnownTimeZone(parsed["tz"]))
            return line.fail("unknown time zone '" + parsed["tz"].get<std::string>() + "'");
        if (parsed.contains("rrule")) {
            const std::string rule = parsed["rrule"];
            // The text is pasted into the file as a property line, so it must be one non-empty
            // line; its grammar is not checked.
            if (rule.empty() || rule.find_first_of("\r\n") != std::string::npos)
                return line.fail("rrule must be one line of a recurrence rule, not '" + rule + "'");
        }
        if (parsed.contains("exdate")) {
            // exdate is a comma list. Each item is checked like start and kept in a JSON array; an
            // empty value gives an empty array, while an empty item between commas fails the
            // check.
            std::stringstream list(parsed["exdate"].get<std::string>());
            std::string item;
            json dates = json::array();
            while (std::getline(list, item, ',')) {
                if (!dateTime(line, item, "exdate", allDay))
                    return false;
                dates.push_back(item);
            }
            parsed["exdate"] = dates;
        }
        // Token 1 is the title, taken as its unescaped text.
        line.arguments()["title"] = line.tokens()[1].text;
        line.arguments()["options"] = parsed;
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        const json& parsed = arguments["options"];
        const bool allDay = parsed.value("allday", false);
        // tz overrides the device's configured zone for this event's stamps only.
        const std::string zone = parsed.value("tz", device.configuration().timezone);
        LocalDateTime start = readTime(parsed["start"]);
        std::string text = "BEGIN:VEVENT\r\nUID:" + nextUID(device) + "\r\nSUMMARY:" + escapeText(arguments["title"]) + "\r\n";
        // All-day stamps write DATE values and ignore the zone; other stamps write the local wall
        // time tagged with the zone's TZID.
        auto stamp = [&](const char* property, const LocalDateTime& time) {
            if (allDay)
                return std::string(property) + ";VALUE=DATE:" + icsDate(time) + "\r\n";
            return std::string(property) + ";TZID=" + zone + ":" + icsDateTime(time) + "\r\n";
        };
        text += stamp("DTSTART", start);
        LocalDateTime end;
        // Without end=, an all-day event ends on the next day and a timed one lasts an hour of the
        // zone's time, for example 09:00 gives 10:00.
        if (parsed.contains("end"))
            end = readTime(parsed["end"]);
        else if (allDay)
            end = nextDay(start);
        else
            end = localReading(secondsSince1970(start, zone) + 3600, zone);
        text += stamp("DTEND", end);
        if (parsed.contains("rrule"))
            text += "RRULE:" + parsed["rrule"].get<std::string>() + "\r\n";
        if (parsed.contains("exdate")) {
            for (const auto& date : parsed["exdate"])
                text += stamp("EXDATE", readTime(date.get<std::string>()));
        }
        text += "END:VEVENT\r\n";
        std::string error;
        StoreFile file(device, arguments["calendar"].get<std::string>());
        if (!file.add(text, error))
            return device.deviceFailure(error);
        return device.passed();
    } } };

const CommandRegistration reminderCommand { {
    "reminder", "LIST \"TITLE\" [due=DATETIME|DATE] [completed=true]", Phase::Any,
    [](CommandLine& line) {
        json parsed;
        if (!storeName(line, "list", "list name") || !options(line, 2, { "due", "completed" }, parsed) || !boolean(line, parsed, "completed"))
            return false;
        if (parsed.contains("due") && !dateTime(line, parsed["due"], "due", true))
            return false;
        line.arguments()["title"] = line.tokens()[1].text;
        line.arguments()["options"] = parsed;
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        const json& parsed = arguments["options"];
        std::string text = "BEGIN:VTODO\r\nUID:" + nextUID(device) + "\r\nSUMMARY:" + escapeText(arguments["title"]) + "\r\n";
        if (parsed.contains("due")) {
            const std::string due = parsed["due"];
            LocalDateTime time = readTime(due);
            // A bare-date due gives a DATE value. A date-time due is tagged with the device's
            // zone, since reminders take no tz option.
            if (isDateOnly(due))
                text += "DUE;VALUE=DATE:" + icsDate(time) + "\r\n";
            else
                text += "DUE;TZID=" + device.configuration().timezone + ":" + icsDateTime(time) + "\r\n";
        }
        if (parsed.value("completed", false))
            text += "STATUS:COMPLETED\r\n";
        text += "END:VTODO\r\n";
        std::string error;
        StoreFile file(device, arguments["list"].get<std::string>());
        if (!file.add(text, error))
            return device.deviceFailure(error);
        return device.passed();
    } } };

// Copies a scenario file into the store folder under its own base name, replacing any calendar
// file of that name.
const CommandRegistration storeFileCommand { {
    "store-file", "PATH [writable=false]", Phase::Any,
    [](CommandLine& line) {
        json parsed;
        if (!line.nonEmpty("path", "path") || !options(line, 1, { "writable" }, parsed) || !boolean(line, parsed, "writable"))
            return false;
        line.arguments()["options"] = parsed;
        return true;
    },
    [](ScenarioContext& device, const json& arguments) {
        const std::string word = arguments["path"].get<std::string>();
        std::string bytes, error;
        // An unreadable input is the scenario's error; a failed install is the device's.
        if (!device.readInput(word, bytes, error))
            return device.scriptError(error);
        // Only the final path component is kept, so folders in PATH never reach the device. A path
        // ending in a slash gives an empty name, and one ending in a dot gives "." — neither names
        // a file.
        const std::string name = fs::path(word).filename().string();
        if (name.empty() || name == "." || name == "..")
            return device.scriptError("'" + word + "' names no file");
        // The file takes its place whole, with its mode, replacing whatever
        // stood there (a link included, which is never written through).
        const std::string target = std::string(calendarStoreSystemFolder) + "/" + name;
        if (!device.device().installFile(bytes, target, error, arguments["options"].value("writable", true) ? writableMode : readOnlyMode))
            return device.deviceFailure(error);
        return device.passed();
    },
    false, "path" } };

}

}
