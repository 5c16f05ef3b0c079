/*
 * Reads an iCalendar file through libical into a title, a colour, the zones the file defines,
 * event series with their rules, extra dates, exclusions and overrides, and to-dos. parse makes
 * two passes over the calendars: the first gathers title, colour and VTIMEZONE definitions, so the
 * second can resolve each TZID through a Reader that prefers the file's zones over standard ones.
 * Times keep wall-clock fields and a ZoneRef, and instant, wallTime and instantAfter convert them,
 * using the device's zone for floating times or out-of-range indexes.
 */
#include "CalendarFile.h"

#include "CalendarText.h"
#include "IcalHandles.h"
#include "RuleScan.h"

#include <libical/ical.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace eventkit {

namespace {

// A zone's onsets are worked out by libical from each observance's rule, every
// one of them from the observance's start up to the year asked about, before
// anything in the zone can be read. Rules of real zones change the offset once
// or twice a year; a rule that would give more onsets a year than this (one
// every minute from 1970 held a conversion for minutes) is dropped, and its
// observance starts once, as one without a rule does.
constexpr int mostOnsetsAYear = 64;

// Counts entries of a libical BY array up to its sentinel or its capacity, whichever comes first;
// 0 means the part is absent.
int countOf(const short* values, int size)
{
    int count = 0;
    while (count < size && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return count;
}

// Keeps only yearly rules built from months, month days and weekdays, estimating onsets a year as
// months times days. BYMONTH=3;BYDAY=-1SU gives 1 × 1; BYDAY=SU with no month gives 12 × 5 = 60
// and stays; BYDAY=SU,MO gives 12 × 10 = 120 and is dropped; any other frequency, or any BYHOUR,
// BYMINUTE and the like, drops it at once.
bool isZoneLikeRule(const icalrecurrencetype& rule)
{
    if (rule.freq != ICAL_YEARLY_RECURRENCE)
        return false;
    if (countOf(rule.by_second, ICAL_BY_SECOND_SIZE) || countOf(rule.by_minute, ICAL_BY_MINUTE_SIZE) || countOf(rule.by_hour, ICAL_BY_HOUR_SIZE)
        || countOf(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) || countOf(rule.by_week_no, ICAL_BY_WEEKNO_SIZE)
        || countOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE))
        return false;
    int months = countOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    int monthDays = countOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    int weekDays = countOf(rule.by_day, ICAL_BY_DAY_SIZE);
    // Without months, days are counted in every month of the year.
    if (!months)
        months = monthDays || weekDays ? 12 : 1;
    // A weekday without a position counts as five a month, the most it can occur; when month days
    // are given they alone are counted.
    int days = 1;
    if (monthDays) {
        days = monthDays;
    } else if (weekDays) {
        days = 0;
        for (int i = 0; i < weekDays; ++i)
            days += icalrecurrencetype_day_position(rule.by_day[i]) ? 1 : 5;
    }
    return months * days <= mostOnsetsAYear;
}

// Rules are collected first and removed afterwards, so the property walk over the observance is
// not changed while it runs.
void dropUnzoneLikeRules(icalcomponent* zone)
{
    for (icalcomponent* observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); observance;
        observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        std::vector<icalproperty*> dropped;
        for (icalproperty* rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); rule;
            rule = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
            if (!isZoneLikeRule(icalproperty_get_rrule(rule)))
                dropped.push_back(rule);
        }
        for (icalproperty* rule : dropped) {
            icalcomponent_remove_property(observance, rule);
            IcalProperty removed(rule);
        }
    }
}

// Colours for calendars that do not name their own, picked by the file's
// name so that a calendar keeps its colour from one reading to the next.
constexpr const char* defaultColors[] = {
    "#1BADF8", "#63DA38", "#FF9500", "#CC73E1", "#FFCC00", "#A2845E", "#FF2968",
};

// The name is hashed byte by byte (xor, then multiply), so one file name always picks the same of
// the seven defaultColors, the index being the hash modulo seven.
std::string defaultColor(const std::string& fileName)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : fileName) {
        hash ^= c;
        hash *= 16777619u;
    }
    return defaultColors[hash % std::size(defaultColors)];
}

// "#RRGGBB" or "#RRGGBBAA" (the alpha is dropped), in upper case; empty for
// anything else.
std::string parseColor(std::string_view text)
{
    // Only trailing spaces and tabs are trimmed; a leading space fails the '#' check. "#1badf8 "
    // gives "#1BADF8", "#1BADF880" gives "#1BADF8" once its last two digits are checked, and
    // "1BADF8" gives empty.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return {};
    std::string result = "#";
    for (size_t i = 1; i < 7; ++i) {
        char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (size_t i = 7; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return {};
    }
    return result;
}

std::string stripExtension(const std::string& fileName)
{
    constexpr std::string_view extension = ".ics";
    // Only a lower-case ".ics" after at least one character is stripped: "work.ics" gives "work",
    // while ".ics" and "work.ICS" stay as they are.
    if (fileName.size() > extension.size() && fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0)
        return fileName.substr(0, fileName.size() - extension.size());
    return fileName;
}

bool usable(const icaltimetype& time)
{
    // Checks field ranges only, so a day of 31 passes in any month, and a second of 60 is
    // accepted.
    return !icaltime_is_null_time(time) && time.year >= 1 && time.year <= 9999 && time.month >= 1 && time.month <= 12
        && time.day >= 1 && time.day <= 31 && time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60
        && time.second >= 0 && time.second <= 60;
}

Length lengthFrom(const icaldurationtype& duration)
{
    // A negative duration gives a default Length. Weeks fold into days and the rest into seconds:
    // P1W2DT1H30M gives 9 days and 5400 seconds.
    if (duration.is_neg)
        return {};
    Length length;
    length.days = static_cast<int>(duration.days + 7 * duration.weeks);
    length.seconds = static_cast<int64_t>(duration.hours) * 3600 + duration.minutes * 60 + duration.seconds;
    return length;
}

std::string textOf(const char* text)
{
    // A missing text reads as empty; present text has its invalid UTF-8 replaced.
    return text ? validUTF8(text) : std::string();
}

class Reader {
public:
    Reader(std::map<std::string, uint32_t>& defined, std::map<std::string, uint32_t>& standard, std::vector<std::string>& standardNames)
        : m_defined(defined)
        , m_standard(standard)
        , m_standardNames(standardNames)
    {
    }

    // Dates carry no zone and UTC times are marked UTC; others take the zone of the property's
    // TZID parameter, and without one keep the default ZoneRef, the same one an unknown name
    // gives.
    std::optional<TimeValue> timeOf(icalproperty* property, const icaltimetype& time)
    {
        if (!usable(time))
            return std::nullopt;
        TimeValue value;
        value.wall = wallOf(time);
        value.isDate = time.is_date;
        if (time.is_date)
            return value;
        if (icaltime_is_utc(time)) {
            value.zone.kind = ZoneRef::Kind::Utc;
            return value;
        }
        icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
        if (tzid && *tzid)
            value.zone = zoneNamed(tzid);
        return value;
    }

    std::optional<TimeValue> property(icalcomponent* component, icalproperty_kind kind, icaltimetype (*get)(const icalproperty*))
    {
        // Only the first property of that kind is read, so of two DTSTARTs the first counts.
        icalproperty* found = icalcomponent_get_first_property(component, kind);
        if (!found)
            return std::nullopt;
        return timeOf(found, get(found));
    }

private:
    // A zone the file defines means that definition, even where a standard
    // zone bears the same name; otherwise the standard zone of that name; a
    // name nobody knows reads as floating.
    ZoneRef zoneNamed(const std::string& tzid)
    {
        if (auto found = m_defined.find(tzid); found != m_defined.end())
            return { ZoneRef::Kind::Defined, found->second };
        if (auto found = m_standard.find(tzid); found != m_standard.end())
            return { ZoneRef::Kind::Standard, found->second };
        // A name unknown to isStandardZone is not recorded, so each later use looks it up again.
        if (!isStandardZone(tzid))
            return {};
        // A standard zone is recorded on first use, its index being its place in the file's
        // standard-zone names: the first new name gets 0, the next 1, and later uses find it in
        // m_standard.
        auto index = static_cast<uint32_t>(m_standardNames.size());
        m_standardNames.push_back(tzid);
        m_standard.emplace(tzid, index);
        return { ZoneRef::Kind::Standard, index };
    }

    std::map<std::string, uint32_t>& m_defined;
    std::map<std::string, uint32_t>& m_standard;
    std::vector<std::string>& m_standardNames;
};

// The calendars of a parse result: the root itself, or each calendar of a
// root that holds several.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root)
{
    std::vector<icalcomponent*> calendars;
    // A failed parse gives no calendars, so the file keeps its title and colour from the file
    // name.
    if (!root)
        return calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root);
        return calendars;
    }
    for (icalcomponent* child = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); child;
        child = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(child);
    return calendars;
}

std::optional<std::string> xProperty(icalcomponent* calendar, const char* name)
{
    for (icalproperty* property = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); property;
        property = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        const char* xName = icalproperty_get_x_name(property);
        // X- names match regardless of case, and one with no value is passed over for a later one.
        if (xName && strcasecmp(xName, name) == 0) {
            const char* value = icalproperty_get_x(property);
            if (value)
                return std::string(value);
        }
    }
    return std::nullopt;
}

}

// Copies valid sequences and writes a fixed three-byte sequence for each bad byte, moving on by
// one byte. A sequence is bad when its lead byte is a continuation byte or F8 and above, when it
// runs past the end, when a follower is not 10xxxxxx, or when it is overlong, beyond 10FFFF or a
// surrogate. C0 80 decodes to 0, below the minimum 0x80, so C0 is replaced, and then the lone 80
// is replaced too.
std::string validUTF8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t minimum = 0;
        if (c < 0x80) {
            result += static_cast<char>(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        // The lead byte keeps its low 7 − length bits: 5 for two bytes, 4 for three, 3 for four.
        uint32_t code = valid ? (c & (0xFF >> (length + 1))) : 0;
        for (size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (valid) {
            result.append(text.substr(i, length));
            i += length;
        } else {
            result += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return result;
}

CalendarFile::~CalendarFile()
{
    // Frees each zone the file defined, structure included; each zone owns the cloned definition
    // it was given.
    for (auto* zone : m_definedZones)
        icaltimezone_free(zone, 1);
}

std::unique_ptr<CalendarFile> CalendarFile::parse(const std::string& fileName, const std::string& bytes, FileStamp stamp)
{
    std::unique_ptr<CalendarFile> file(new CalendarFile);
    file->m_fileName = fileName;
    file->m_stamp = stamp;
    // Title and colour start from the file name and are replaced below only by values the
    // calendars give.
    file->m_title = validUTF8(stripExtension(fileName));
    file->m_color = defaultColor(fileName);

    // Errors in the data are the data's; never let libical stop the process.
    icalerror_set_errors_are_fatal(0);
    IcalComponent root(icalparser_parse_string(parsableText(bytes).c_str()));
    std::vector<icalcomponent*> calendars = calendarsOf(root.get());

    std::map<std::string, uint32_t> defined;
    std::map<std::string, uint32_t> standard;
    bool titled = false;
    bool coloured = false;
    for (icalcomponent* calendar : calendars) {
        // The first non-empty X-WR-CALNAME over all calendars wins; an empty one does not count.
        if (auto name = xProperty(calendar, "X-WR-CALNAME"); name && !titled && !name->empty()) {
            file->m_title = validUTF8(*name);
            titled = true;
        }
        // An unparsable colour does not block a valid one in a later calendar.
        if (auto color = xProperty(calendar, "X-APPLE-CALENDAR-COLOR"); color && !coloured) {
            if (std::string parsed = parseColor(*color); !parsed.empty()) {
                file->m_color = parsed;
                coloured = true;
            }
        }
        for (icalcomponent* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
            zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzidProperty = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
            const char* tzid = tzidProperty ? icalproperty_get_tzid(tzidProperty) : nullptr;
            // Zones without a TZID are skipped, and when two define the same TZID the first
            // definition is kept.
            if (!tzid || !*tzid || defined.count(tzid))
                continue;
            IcalTimezone made(icaltimezone_new());
            // The zone gets a copy of the VTIMEZONE, pruned of rules with too many onsets, leaving
            // the parsed tree untouched.
            IcalComponent definition(icalcomponent_new_clone(zone));
            // A zone that cannot be made or cannot take its definition is left out, so its TZID
            // falls back to a standard zone of that name or to floating.
            if (!made || !definition)
                continue;
            dropUnzoneLikeRules(definition.get());
            if (!icaltimezone_set_component(made.get(), definition.get()))
                continue;
            // The zone now owns its definition.
            definition.release();
            // The index is the zone's place in m_definedZones, which a Defined ZoneRef refers to.
            defined.emplace(tzid, static_cast<uint32_t>(file->m_definedZones.size()));
            file->m_definedZones.push_back(made.release());
        }
    }

    // All zones are gathered before any event is read, so an event may name a zone defined later
    // in the file.
    Reader reader(defined, standard, file->m_standardZones);
    std::map<std::string, size_t> seriesByUID;
    std::vector<std::pair<std::string, EventComponent>> pendingOverrides;
    uint32_t todoOrdinal = 0;

    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* component = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); component;
            component = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            icalcomponent_kind kind = icalcomponent_isa(component);
            if (kind == ICAL_VEVENT_COMPONENT) {
                // Set even when the event is then skipped for lacking a usable start.
                file->m_hasEvents = true;
                auto start = reader.property(component, ICAL_DTSTART_PROPERTY, icalproperty_get_dtstart);
                if (!start)
                    continue;
                EventComponent event;
                event.title = textOf(icalcomponent_get_summary(component));
                event.start = *start;
                event.end = reader.property(component, ICAL_DTEND_PROPERTY, icalproperty_get_dtend);
                if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
                    event.duration = lengthFrom(icalproperty_get_duration(duration));
                event.recurrenceID = reader.property(component, ICAL_RECURRENCEID_PROPERTY, icalproperty_get_recurrenceid);
                const char* uidText = icalcomponent_get_uid(component);
                std::string uid = uidText ? uidText : "";

                // An event with a RECURRENCE-ID waits until every series is known, since its
                // master may come later in the file.
                if (event.recurrenceID) {
                    pendingOverrides.emplace_back(uid, std::move(event));
                    continue;
                }
                EventSeries series;
                series.master = std::move(event);
                for (icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); rule;
                    rule = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
                    if (const char* text = icalproperty_get_value_as_string(rule))
                        series.rules.emplace_back(text);
                }
                for (icalproperty* rdate = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); rdate;
                    rdate = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
                    icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
                    // A period RDATE contributes only its start; an unusable RDATE or EXDATE is
                    // dropped on its own.
                    icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
                    if (auto parsed = reader.timeOf(rdate, time))
                        series.rdates.push_back(*parsed);
                }
                for (icalproperty* exdate = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); exdate;
                    exdate = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
                    if (auto parsed = reader.timeOf(exdate, icalproperty_get_exdate(exdate)))
                        series.exdates.push_back(*parsed);
                }
                // A series without a UID cannot receive overrides; for a repeated UID the first
                // series keeps the index, as emplace leaves an existing key alone.
                if (!uid.empty())
                    seriesByUID.emplace(uid, file->m_events.size());
                file->m_events.push_back(std::move(series));
            } else if (kind == ICAL_VTODO_COMPONENT) {
                file->m_hasTodos = true;
                TodoItem todo;
                // The ordinal counts to-dos in file order across all calendars, undated ones
                // included.
                todo.ordinal = todoOrdinal++;
                todo.title = textOf(icalcomponent_get_summary(component));
                const char* uid = icalcomponent_get_uid(component);
                todo.uid = uid ? uid : "";
                todo.due = reader.property(component, ICAL_DUE_PROPERTY, icalproperty_get_due);
                // Without DUE, a DTSTART with a DURATION makes the due time the start plus
                // afterStart; either one alone leaves the to-do undated.
                if (!todo.due) {
                    icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY);
                    auto start = reader.property(component, ICAL_DTSTART_PROPERTY, icalproperty_get_dtstart);
                    if (duration && start) {
                        todo.due = start;
                        todo.afterStart = lengthFrom(icalproperty_get_duration(duration));
                    }
                }
                icalproperty* status = icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY);
                // Either STATUS:COMPLETED or the mere presence of a COMPLETED property marks the
                // to-do done.
                todo.completed = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED)
                    || icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY);
                file->m_todos.push_back(std::move(todo));
            }
        }
    }

    // Overrides join their series by UID, wherever they stand in the file; one
    // without a series stands for itself.
    for (auto& [uid, event] : pendingOverrides) {
        // An override with an empty UID or with no matching series becomes a series of its own,
        // its RECURRENCE-ID cleared so it reads as a single event; overrides of one series keep
        // file order.
        auto found = uid.empty() ? seriesByUID.end() : seriesByUID.find(uid);
        if (found != seriesByUID.end()) {
            file->m_events[found->second].overrides.push_back(std::move(event));
        } else {
            EventSeries series;
            series.master = std::move(event);
            series.master.recurrenceID.reset();
            file->m_events.push_back(std::move(series));
        }
    }

    return file;
}

// Floating times, and any zone index out of range, are read in the device's zone.
double CalendarFile::instant(const TimeValue& value, const std::string& deviceZone) const
{
    switch (value.zone.kind) {
    case ZoneRef::Kind::Utc:
        return wallTimeAsUtc(value.wall);
    case ZoneRef::Kind::Defined: {
        if (value.zone.index >= m_definedZones.size())
            break;
        icaltimetype time = icaltime_null_time();
        time.year = value.wall.year;
        time.month = value.wall.month;
        time.day = value.wall.day;
        time.hour = value.wall.hour;
        time.minute = value.wall.minute;
        time.second = value.wall.second;
        // libical works out the observance onsets up to this year to find the offset, which is why
        // parse prunes rules with too many onsets.
        return static_cast<double>(icaltime_as_timet_with_zone(time, m_definedZones[value.zone.index]));
    }
    case ZoneRef::Kind::Standard:
        if (value.zone.index < m_standardZones.size())
            return instantInZone(value.wall, m_standardZones[value.zone.index]);
        break;
    case ZoneRef::Kind::Floating:
        break;
    }
    return instantInZone(value.wall, deviceZone);
}

WallTime CalendarFile::wallTime(double instant, const ZoneRef& zone, const std::string& deviceZone) const
{
    switch (zone.kind) {
    case ZoneRef::Kind::Utc:
        return utcWallTime(instant);
    case ZoneRef::Kind::Defined: {
        if (zone.index >= m_definedZones.size())
            break;
        // The instant is floored to a whole second first: -0.5 becomes -1, so instants before 1970
        // fall to the earlier second instead of rounding towards zero.
        icaltimetype time = icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(instant)), 0, m_definedZones[zone.index]);
        WallTime wall;
        wall.year = time.year;
        wall.month = time.month;
        wall.day = time.day;
        wall.hour = time.hour;
        wall.minute = time.minute;
        wall.second = time.second;
        return wall;
    }
    case ZoneRef::Kind::Standard:
        if (zone.index < m_standardZones.size())
            return wallTimeInZone(instant, m_standardZones[zone.index]);
        break;
    case ZoneRef::Kind::Floating:
        break;
    }
    return wallTimeInZone(instant, deviceZone);
}

// Days move the calendar date and keep the wall clock, then seconds are added to the instant.
// Across a night where the offset moves an hour forward, one day after 10:00 is 10:00 the next
// day, 23 hours later, while 86400 seconds would give 11:00.
double CalendarFile::instantAfter(const TimeValue& value, const Length& length, const std::string& deviceZone) const
{
    TimeValue moved = value;
    if (length.days) {
        WallTime date = civilFromDays(daysFromCivil(value.wall.year, value.wall.month, value.wall.day) + length.days);
        moved.wall.year = date.year;
        moved.wall.month = date.month;
        moved.wall.day = date.day;
    }
    return instant(moved, deviceZone) + static_cast<double>(length.seconds);
}

}
