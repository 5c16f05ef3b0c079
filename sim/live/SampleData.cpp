/*
 * Writes a sample calendar store and a list of paired bluetooth devices into a device's file
 * system, and keeps that list in step with later requests. fillWithSampleData builds three
 * iCalendar files whose dates count from `now` through localDate, then stores the pairings.
 * pairedDevices reads the stored list back and filters it. notePairingRequest rewrites it after a
 * pair or unpair request, and pairingRequests turns it into the requests that pair each device
 * again. The pairings file is the state these last three share, and each write replaces the whole
 * list.
 */
#include "sim/live/SampleData.h"

#include "sim/scenario/DeviceFiles.h"
#include "sim/scenario/LocalTime.h"
#include "sim/supervisor/DeviceFileIO.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sim {

namespace {

constexpr double day = 86400;

// "20240305" of the local day `days` after the one of `now` (taken at noon,
// so that a daylight-saving change never moves it to another day).
std::string localDate(double now, const std::string& timeZone, int days)
{
    // Worked case: `now` at 09:05 on 5 March with `days` 1 gives noon on 5 March. Adding 86400 s
    // lands on 6 March at noon, or at 11:00 or 13:00 across a clock change, and the text is cut to
    // "20240306".
    LocalDateTime today;
    parseLocalDateTime(formatLocalDateTime(now, timeZone).substr(0, 10) + "T12:00:00", today);
    std::string text = formatLocalDateTime(secondsSince1970(today, timeZone) + days * day, timeZone);
    return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
}

struct Entry {
    const char* kind; // "VEVENT" or "VTODO"
    std::string lines;
};

std::string calendarFile(const char* name, const char* color, const std::vector<std::string>& components)
{
    std::ostringstream out;
    // Lines end in CRLF as iCalendar requires, and the components follow the calendar's header in
    // the order given.
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tavrin//Sample device//EN\r\n"
        << "X-WR-CALNAME:" << name << "\r\nX-APPLE-CALENDAR-COLOR:" << color << "\r\n";
    for (const auto& component : components)
        out << component;
    out << "END:VCALENDAR\r\n";
    return out.str();
}

// `start` and `end` carry their own separator, as ":20240305T193000" for a floating time or
// ";VALUE=DATE:20240305" for a whole day; `extra` must end in CRLF.
std::string event(const std::string& uid, const std::string& title, const std::string& start, const std::string& end, const std::string& extra = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "@sample.tavrin\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title + "\r\nDTSTART" + start
        + "\r\nDTEND" + end + "\r\n" + extra + "END:VEVENT\r\n";
}

std::string reminder(const std::string& uid, const std::string& title, const std::string& due)
{
    return "BEGIN:VTODO\r\nUID:" + uid + "@sample.tavrin\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title + "\r\nDUE:" + due
        + "\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n";
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::error_code code;
    // The parent folders are created first so the store can be written into a fresh device; the
    // error code keeps a failure from throwing.
    fs::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void writePairings(const SimulatedDevice& device, const json& pairings)
{
    std::string error;
    writeFileAtomically(device.hostPath(pairingsSystemPath), pairings.dump(2) + "\n", fs::perms(0644), error);
}

}

void fillWithSampleData(const SimulatedDevice& device, double now, const std::string& timeZone)
{
    // Recurring events start in the past (the weekly gym 7 days back), so each rule already has
    // occurrences before today as well as after.
    auto date = [&](int days) { return localDate(now, timeZone, days); };
    // Floating times: they are read in the device's own zone.
    auto at = [&](int days, const char* time) { return ":" + date(days) + "T" + time; };
    // A whole-day event ends on the next date because iCalendar's end date is exclusive: onDay(3)
    // to onDay(4) spans one day.
    auto onDay = [&](int days) { return ";VALUE=DATE:" + date(days); };

    fs::path folder = device.hostPath(calendarStoreSystemFolder);
    writeFile(folder / "Home.ics", calendarFile("Home", "#34AADC", {
        event("dinner", "Dinner with Sam", at(0, "193000"), at(0, "213000")),
        event("gym", "Gym", at(-7, "070000"), at(-7, "080000"), "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n"),
        event("market", "Farmers market", onDay(-14), onDay(-13), "RRULE:FREQ=WEEKLY\r\n"),
        event("birthday", "Mia's birthday", onDay(3), onDay(4), "RRULE:FREQ=YEARLY\r\n"),
    }));
    writeFile(folder / "Work.ics", calendarFile("Work", "#FF9500", {
        event("standup", "Team stand-up", at(-21, "093000"), at(-21, "094500"), "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n"),
        event("review", "Design review", at(1, "140000"), at(1, "150000")),
        event("one-to-one", "One-to-one with Alex", at(-12, "160000"), at(-12, "163000"), "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"),
    }));
    writeFile(folder / "Reminders.ics", calendarFile("Reminders", "#FF3B30", {
        reminder("plants", "Water the plants", date(0) + "T180000"),
        reminder("parcel", "Pick up the parcel", date(0) + "T170000"),
        reminder("bank", "Call the bank", date(1) + "T100000"),
        reminder("tickets", "Book train tickets", date(4) + "T120000"),
    }));
    writePairings(device, json::array({
        { { "address", "A4:83:E7:10:2C:01" }, { "name", "AirPods Pro" } },
        { { "address", "F0:99:B6:42:7A:02" }, { "name", "Magic Keyboard" } },
    }));
}

json pairedDevices(const SimulatedDevice& device)
{
    std::string text, error;
    // A missing or unreadable file, text that is not JSON (parsing without exceptions gives a
    // discarded value) or anything but an array all read as no pairings.
    if (!readInputFile(device.hostPath(pairingsSystemPath), text, error))
        return json::array();
    json pairings = json::parse(text, nullptr, false);
    if (!pairings.is_array())
        return json::array();
    json valid = json::array();
    for (const auto& entry : pairings) {
        // An entry needs a non-empty string address and a string name, and an image only if it is
        // a string; other entries are dropped one by one, so one bad entry does not lose the rest.
        if (entry.is_object() && entry.contains("address") && entry["address"].is_string() && !entry["address"].get<std::string>().empty()
            && entry.contains("name") && entry["name"].is_string() && (!entry.contains("image") || entry["image"].is_string()))
            valid.push_back(entry);
    }
    return valid;
}

void notePairingRequest(const SimulatedDevice& device, const json& request)
{
    if (!request.is_object() || request.value("cmd", "") != "bluetooth")
        return;
    std::string action = request.value("action", "");
    if (action != "pair" && action != "unpair")
        return;
    std::string address = request.value("address", "");
    json pairings = json::array();
    // Any entry with this address is removed first, so pairing it again replaces it instead of
    // duplicating it. Unpairing an unknown address still rewrites the list, filtered.
    for (const auto& entry : pairedDevices(device)) {
        if (entry["address"] != address)
            pairings.push_back(entry);
    }
    if (action == "pair") {
        // A pair request without a name stores an empty one; an empty address is stored too, and
        // the next read drops it.
        json entry { { "address", address }, { "name", request.value("name", "") } };
        if (request.contains("image") && request["image"].is_string())
            entry["image"] = request["image"];
        pairings.push_back(std::move(entry));
    }
    writePairings(device, pairings);
}

json pairingRequests(const SimulatedDevice& device)
{
    json requests = json::array();
    for (const auto& entry : pairedDevices(device)) {
        // Each entry becomes the same kind of pair request that notePairingRequest accepts, so
        // replaying them rebuilds the list.
        json request { { "cmd", "bluetooth" }, { "action", "pair" }, { "address", entry["address"] }, { "name", entry["name"] } };
        if (entry.contains("image"))
            request["image"] = entry["image"];
        requests.push_back(std::move(request));
    }
    return requests;
}

}
