/*
 * Implements the StoreTest fixture and the helpers that the eventkit tests share. SetUp puts the
 * device in Europe/Berlin with the en_US locale, creates the calendar folder under the test root
 * and fixes the main run loop's clock at 09:00 on 5 March 2024 local time; TearDown sets the zone
 * back to UTC. Every query builds a new EKEventStore over all of its calendars, and calendarFile
 * wraps a body in a VCALENDAR with CRLF line ends.
 */
#include "EventKitTestSupport.h"

#include "WallClock.h"

#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSRunLoop.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tavrin::test {

namespace {
constexpr const char* storeFolder = "/var/mobile/Library/Calendars";
}

void StoreTest::SetUp()
{
    platform::setDeviceTimeZone("Europe/Berlin");
    platform::setDeviceLocale("en_US");
    std::filesystem::create_directories(m_root.hostPath(storeFolder));
    // The zone has to be set first, because local() reads its text in the device's zone.
    NSRunLoop::mainRunLoop()->useManualClock(local("2024-03-05 09:00"));
}

void StoreTest::TearDown()
{
    platform::setDeviceTimeZone("UTC");
}

std::string StoreTest::storePath(const std::string& name) const
{
    return m_root.hostPath(std::string(storeFolder) + "/" + name);
}

void StoreTest::writeStoreFile(const std::string& name, const std::string& bytes)
{
    m_root.writeFile(std::string(storeFolder) + "/" + name, bytes);
}

void StoreTest::installDataFile(const std::string& name)
{
    std::ifstream in(std::string(CALENDAR_DATA) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    writeStoreFile(name, bytes.str());
}

std::string StoreTest::readStoreFile(const std::string& name) const
{
    return m_root.readFile(std::string(storeFolder) + "/" + name);
}

void StoreTest::makeReadOnly(const std::string& name)
{
    ::chmod(storePath(name).c_str(), 0444);
}

rt::Ref<EKEventStore> StoreTest::store()
{
    return create<EKEventStore>();
}

std::vector<rt::Ref<EKEvent>> StoreTest::events(double from, double to)
{
    auto made = store();
    // Searches every calendar the store lists.
    auto predicate = made->predicateForEvents(from, to, made->calendars());
    return made->eventsMatchingPredicate(predicate.get());
}

std::vector<rt::Ref<EKReminder>> StoreTest::reminders(std::optional<double> from, std::optional<double> to)
{
    auto made = store();
    auto predicate = made->predicateForIncompleteReminders(from, to, std::nullopt);
    return made->remindersMatchingPredicate(predicate.get());
}

std::vector<std::string> StoreTest::titles(const std::vector<rt::Ref<EKEvent>>& events)
{
    std::vector<std::string> result;
    for (const auto& event : events)
        result.push_back(event->title());
    return result;
}

double StoreTest::local(const char* text)
{
    return platform::parseLocalDateTime(text).value();
}

double StoreTest::utc(const char* text)
{
    eventkit::WallTime time;
    // Reads the compact form YYYYMMDDTHHMMSS, as in "20240305T100000", into a wall time that is
    // then taken as UTC.
    std::sscanf(text, "%4d%2d%2dT%2d%2d%2d", &time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second);
    return eventkit::wallTimeAsUtc(time);
}

std::string calendarFile(const std::string& body, const std::string& header)
{
    std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//EN\n" + header + body + "END:VCALENDAR\n";
    std::string result;
    // Rewrites every line end as CRLF, the form iCalendar uses, so test bodies can be written with
    // plain newlines.
    for (char c : text) {
        if (c == '\n')
            result += "\r\n";
        else
            result += c;
    }
    return result;
}

}
