/*
 * Tests the calendar store end to end: each test writes iCalendar files into the folder StoreTest
 * prepares, then builds a fresh EKEventStore and queries it through predicates. They check which
 * files become calendars and which become reminder lists, with their titles, writability and
 * colours. They also check how times in file-defined zones, standard zones, floating time and UTC
 * come out, along with all-day spans, recurrence rules with extra dates and exclusions, overlap
 * matching and filtering by calendar. The last tests look into the shared CalendarFolder to check
 * that a parsed file is kept until the file on disk changes, also when another process changes it.
 */
#include "EventKitTestSupport.h"

#include "CalendarFolder.h"

#include "platform/foundation/DeviceLocale.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <map>

namespace tavrin::test {

namespace {

const char* const dataFiles[] = {
    "2445AllExamples.ics", "Holiday-NewYearsDay.ics", "Holiday-Thanksgiving.ics", "OneEvent.ics", "PayDay.ics", "ThirdEvent.ics",
    "TruncatedDec10.ics", "busted-daily.ics", "caldav-protocol-updates.ics", "event4-allday.ics", "event7-daily-override.ics",
    "todo-attachment.ics", "todo-completed.ics", "todo-due-date.ics", "todo-due-pacific.ics", "todo-extended-params.ics",
};

struct CalendarRow {
    std::string title;
    bool writable;
    std::string color;
};

// Flattens each calendar into a CalendarRow so that tests can compare plain values.
std::vector<CalendarRow> rows(const EKEventStore::Calendars& calendars)
{
    std::vector<CalendarRow> result;
    for (const auto& calendar : calendars)
        result.push_back({ calendar->title(), calendar->allowsContentModifications(), calendar->colorHex() });
    return result;
}

}

using CalendarStore = StoreTest;

TEST_F(CalendarStore, ReadsEveryExportedFileAsCalendarsAndListsInNameOrder)
{
    for (const char* name : dataFiles)
        installDataFile(name);
    // Mode 0444 on the file is what makes PayDay report no content modifications.
    makeReadOnly("PayDay.ics");
    auto made = store();

    std::vector<std::string> calendars;
    for (const auto& row : rows(made->calendars()))
        calendars.push_back(row.title);
    // Titles sort by byte value, so capitals come before lower case; Work is not a file name, and
    // TruncatedDec10 gives no calendar.
    EXPECT_EQ(calendars, (std::vector<std::string> { "2445AllExamples", "Holiday-NewYearsDay", "Holiday-Thanksgiving", "OneEvent", "PayDay", "ThirdEvent",
                             "Work", "busted-daily", "caldav-protocol-updates", "event4-allday", "event7-daily-override" }));
    std::vector<std::string> lists;
    for (const auto& row : rows(made->reminderLists()))
        lists.push_back(row.title);
    EXPECT_EQ(lists, (std::vector<std::string> { "todo-attachment", "todo-completed", "todo-due-date", "todo-due-pacific", "todo-extended-params" }));

    for (const auto& row : rows(made->calendars())) {
        EXPECT_EQ(row.writable, row.title != "PayDay") << row.title;
        // Every colour is "#" and six hex digits, whether or not the file names one.
        EXPECT_EQ(row.color.size(), 7u) << row.title;
        if (row.title == "Work") {
            EXPECT_EQ(row.color, "#2CA10B");
        }
    }
    // The colour of a calendar that names none stays the same from store to store.
    EXPECT_EQ(rows(store()->calendars())[0].color, rows(made->calendars())[0].color);
}

TEST_F(CalendarStore, OverriddenOccurrenceTakesItsOwnTimeAndTitle)
{
    installDataFile("event7-daily-override.ics");
    // The file's own US/Eastern: standard time (UTC-5) in January 2006.
    auto found = events(utc("20060101T000000"), utc("20060110T000000"));
    // Five days of a daily series, one of them overridden.
    ASSERT_EQ(found.size(), 5u);
    std::vector<double> starts;
    for (const auto& event : found)
        starts.push_back(event->startDate());
    // 14:00 EST is 19:00 UTC; the third occurrence is overridden to 16:00 EST, which is 21:00 UTC.
    EXPECT_EQ(starts, (std::vector<double> { utc("20060102T190000"), utc("20060103T190000"), utc("20060104T210000"), utc("20060105T190000"), utc("20060106T190000") }));
    EXPECT_EQ(found[2]->title(), "event 6-%ctr changed");
    // The override also has its own length of one hour.
    EXPECT_EQ(found[2]->endDate() - found[2]->startDate(), 3600.0);
    EXPECT_EQ(found[0]->title(), "event 6-%ctr");
}

TEST_F(CalendarStore, ZonesFromTheFileFromStandardNamesAndFloating)
{
    // A zone defined in the file (even under a misspelt name, or under a
    // standard name with older rules) means that definition.
    installDataFile("OneEvent.ics");
    writeStoreFile("old-rules.ics", calendarFile(
        "BEGIN:VTIMEZONE\nTZID:US/Eastern\n"
        "BEGIN:STANDARD\nDTSTART:19671029T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nTZNAME:EST\nEND:STANDARD\n"
        "BEGIN:DAYLIGHT\nDTSTART:19870405T020000\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nTZNAME:EDT\nEND:DAYLIGHT\n"
        "END:VTIMEZONE\n"
        "BEGIN:VEVENT\nUID:a\nDTSTART;TZID=US/Eastern:20100320T090000\nDTEND;TZID=US/Eastern:20100320T100000\nSUMMARY:Old rules\nEND:VEVENT\n"));
    writeStoreFile("zones.ics", calendarFile(
        "BEGIN:VEVENT\nUID:b\nDTSTART;TZID=America/New_York:20100320T090000\nSUMMARY:Standard zone\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:c\nDTSTART;TZID=Nowhere/Special:20100320T090000\nSUMMARY:Unknown zone\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:d\nDTSTART:20100320T090000\nSUMMARY:Floating\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:e\nDTSTART:20100320T090000Z\nSUMMARY:UTC\nEND:VEVENT\n"));

    // OneEvent.ics defines its zone under a misspelt name; its single event must still convert
    // through that definition.
    auto one = events(utc("20110516T000000"), utc("20110517T000000"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->startDate(), utc("20110516T134500"));
    EXPECT_EQ(one[0]->endDate(), utc("20110516T150000"));

    std::map<std::string, double> starts;
    for (const auto& event : events(utc("20100319T000000"), utc("20100322T000000")))
        starts[event->title()] = event->startDate();
    // Under the file's older rules summer time starts on the first Sunday of April, so 09:00 on 20
    // March 2010 is EST and 14:00 UTC; the standard zone is already in EDT, so 09:00 there is
    // 13:00 UTC.
    EXPECT_EQ(starts["Old rules"], utc("20100320T140000"));
    EXPECT_EQ(starts["Standard zone"], utc("20100320T130000"));
    // Berlin, where the device is, is an hour ahead of UTC in March.
    EXPECT_EQ(starts["Unknown zone"], utc("20100320T080000"));
    // An unknown zone comes out like a floating time: 09:00 in Berlin at UTC+1 is 08:00 UTC.
    EXPECT_EQ(starts["Floating"], utc("20100320T080000"));
    EXPECT_EQ(starts["UTC"], utc("20100320T090000"));

    // Floating times follow the device when it moves.
    platform::setDeviceTimeZone("Asia/Tokyo");
    for (const auto& event : events(utc("20100319T000000"), utc("20100322T000000"))) {
        if (event->title() == "Floating") {
            // Tokyo is UTC+9 all year, so the floating 09:00 is midnight UTC.
            EXPECT_EQ(event->startDate(), utc("20100320T000000"));
        }
    }
}

TEST_F(CalendarStore, AllDayEventsSpanWholeDaysOfTheDevice)
{
    installDataFile("event4-allday.ics");
    installDataFile("Holiday-NewYearsDay.ics");
    installDataFile("Holiday-Thanksgiving.ics");
    auto february = events(local("2006-02-01 12:00"), local("2006-02-01 13:00"));
    ASSERT_EQ(february.size(), 1u);
    EXPECT_TRUE(february[0]->isAllDay());
    // The all-day span runs from local midnight to the next local midnight, 86400 seconds in
    // Berlin that day.
    EXPECT_EQ(february[0]->startDate(), local("2006-02-01 00:00"));
    EXPECT_EQ(february[0]->endDate(), local("2006-02-02 00:00"));
    // Ends are exclusive: the day after does not match.
    EXPECT_TRUE(events(local("2006-02-02 00:00"), local("2006-02-03 00:00")).empty());

    // A yearly rule with an end: 2002 and 2003 only.
    EXPECT_EQ(titles(events(local("2003-01-01 10:00"), local("2003-01-01 11:00"))), (std::vector<std::string> { "New Year's Day" }));
    // The rule ends in 2003, so 2004 holds no occurrence.
    EXPECT_TRUE(events(local("2004-01-01 10:00"), local("2004-01-01 11:00")).empty());

    // The fourth Thursday of November, two days long.
    auto thanksgiving = events(local("2024-11-01 00:00"), local("2024-12-01 00:00"));
    ASSERT_EQ(thanksgiving.size(), 1u);
    // November 2024 begins on a Friday, so its Thursdays are the 7th, 14th, 21st and 28th, and the
    // fourth is the 28th.
    EXPECT_EQ(thanksgiving[0]->startDate(), local("2024-11-28 00:00"));
}

TEST_F(CalendarStore, RecurrenceRulesExtraDatesAndExclusions)
{
    // The series: 09:00 every Friday, the Friday of 15 March excluded, and an extra occurrence at
    // 17:00 on Tuesday 12 March.
    writeStoreFile("series.ics", calendarFile(
        "BEGIN:VEVENT\nUID:weekly\nDTSTART;TZID=America/New_York:20240301T090000\nDTEND;TZID=America/New_York:20240301T093000\n"
        "RRULE:FREQ=WEEKLY\nEXDATE;TZID=America/New_York:20240315T090000\nRDATE;TZID=America/New_York:20240312T170000\nSUMMARY:Weekly\nEND:VEVENT\n"));
    std::vector<double> starts;
    for (const auto& event : events(utc("20240301T000000"), utc("20240401T000000")))
        starts.push_back(event->startDate());
    // Nine in New York across the change to summer time on 10 March.
    EXPECT_EQ(starts, (std::vector<double> { utc("20240301T140000"), utc("20240308T140000"), utc("20240312T210000"), utc("20240322T130000"),
                          utc("20240329T130000") }));
}

TEST_F(CalendarStore, EndlessRulesExpandOnlyAsFarAsTheWindow)
{
    installDataFile("busted-daily.ics");
    installDataFile("2445AllExamples.ics");
    installDataFile("PayDay.ics");
    // A daily series without end since 2000, read a quarter of a century on.
    auto day = events(local("2026-06-10 00:00"), local("2026-06-11 00:00"));
    int busted = 0;
    for (const auto& event : day) {
        if (event->title() == "Busted") {
            ++busted;
            // Each occurrence keeps the 30-minute length of the series.
            EXPECT_EQ(event->endDate() - event->startDate(), 1800.0);
        }
    }
    EXPECT_EQ(busted, 1);

    // Pay day: the last weekday of each month.
    std::vector<double> paydays;
    for (const auto& event : events(local("2024-03-01 00:00"), local("2024-07-01 00:00"))) {
        if (event->calendar()->title() == "PayDay")
            paydays.push_back(event->startDate());
    }
    // The last weekday of each month: 31 March and 30 June 2024 are Sundays, so those paydays move
    // back to Friday.
    EXPECT_EQ(paydays, (std::vector<double> { local("2024-03-29 00:00"), local("2024-04-30 00:00"), local("2024-05-31 00:00"), local("2024-06-28 00:00") }));
}

TEST_F(CalendarStore, MatchesEventsThatOverlapTheWindowInStartOrder)
{
    writeStoreFile("overlap.ics", calendarFile(
        "BEGIN:VEVENT\nUID:1\nDTSTART:20240305T080000\nDTEND:20240305T100000\nSUMMARY:Running\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:2\nDTSTART:20240305T070000\nDTEND:20240305T090000\nSUMMARY:Ended at the start\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:3\nDTSTART:20240305T120000\nSUMMARY:Instant\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:4\nDTSTART:20240305T090000\nDTEND:20240305T091500\nSUMMARY:Starting now\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:5\nDTSTART:20240305T130000\nSUMMARY:At the end\nEND:VEVENT\n"));
    // Window 09:00 to 13:00: the event ending at 09:00 and the one starting at 13:00 fall out
    // because both ends are exclusive; the instant at 12:00 counts; the order is by start: 08:00,
    // 09:00, 12:00.
    EXPECT_EQ(titles(events(local("2024-03-05 09:00"), local("2024-03-05 13:00"))), (std::vector<std::string> { "Running", "Starting now", "Instant" }));
}

TEST_F(CalendarStore, OnlyTheCalendarsAskedForAreSearched)
{
    writeStoreFile("a.ics", calendarFile("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:A\nEND:VEVENT\n"));
    writeStoreFile("b.ics", calendarFile("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:B\nEND:VEVENT\n"));
    auto made = store();
    auto calendars = made->calendars();
    ASSERT_EQ(calendars.size(), 2u);
    // Both files reuse UID 1, and the events stay apart because each belongs to its own calendar.
    auto predicate = made->predicateForEvents(local("2024-03-05 00:00"), local("2024-03-06 00:00"), EKEventStore::Calendars { calendars[1] });
    auto found = made->eventsMatchingPredicate(predicate.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->title(), "B");
    EXPECT_EQ(found[0]->calendar()->title(), calendars[1]->title());
    // An empty calendar list matches nothing; it does not mean all calendars.
    EXPECT_TRUE(made->eventsMatchingPredicate(made->predicateForEvents(local("2024-03-05 00:00"), local("2024-03-06 00:00"), EKEventStore::Calendars {}).get()).empty());
}

TEST_F(CalendarStore, FilesAreReadAgainOnlyWhenTheyChange)
{
    writeStoreFile("a.ics", calendarFile("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:First\nEND:VEVENT\n"));
    EXPECT_EQ(titles(events(local("2024-03-05 00:00"), local("2024-03-06 00:00"))), (std::vector<std::string> { "First" }));
    auto& folder = eventkit::CalendarFolder::shared();
    // The address of the parsed CalendarFile shows whether the next query parsed the file again.
    const eventkit::CalendarFile* parsed = folder.files().at(0).get();
    events(local("2024-03-05 00:00"), local("2024-03-06 00:00"));
    EXPECT_EQ(folder.files().at(0).get(), parsed);

    // The new title makes the file longer, so its size changes too.
    writeStoreFile("a.ics", calendarFile("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:Second, longer\nEND:VEVENT\n"));
    EXPECT_EQ(titles(events(local("2024-03-05 00:00"), local("2024-03-06 00:00"))), (std::vector<std::string> { "Second, longer" }));
    std::filesystem::remove(storePath("a.ics"));
    // Removing the only file leaves a new store with no calendars.
    EXPECT_TRUE(store()->calendars().empty());
}


// Runs a change of the store in a process of its own, as a sync would.
void inAnotherProcess(const std::function<void()>& change)
{
    // fork copies the test process; only the child runs the change, so the parent's store sees it
    // only as a change on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        change();
        // _exit ends the child without the atexit handlers and static destructors it shares with
        // the test process.
        _exit(0);
    }
    int status = 0;
    // An ASSERT here only returns from this function; a failure is still recorded for the calling
    // test.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A change that crashed or exited with another status fails the test.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(CalendarStore, ChangesMadeByAnotherProcessAreSeen)
{
    // Titles of one length, so that every version of the file has the same size.
    auto version = [](const char* title) {
        // Every title here is three letters, so a change can only show in the modification time or
        // inode, never in the size.
        return calendarFile(std::string("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:") + title + "\nEND:VEVENT\n");
    };
    writeStoreFile("a.ics", version("One"));
    auto day = [&] { return titles(events(local("2024-03-05 00:00"), local("2024-03-06 00:00"))); };
    ASSERT_EQ(day(), (std::vector<std::string> { "One" }));
    std::string path = storePath("a.ics");

    // Rewritten in place: same inode, same size, a new modification time.
    inAnotherProcess([&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << version("Two"); });
    EXPECT_EQ(day(), (std::vector<std::string> { "Two" }));

    // Replaced by a rename: another inode of the same size.
    inAnotherProcess([&] {
        std::ofstream(path + ".new", std::ios::binary) << version("Tri");
        std::filesystem::rename(path + ".new", path);
    });
    EXPECT_EQ(day(), (std::vector<std::string> { "Tri" }));

    // A calendar added beside it.
    inAnotherProcess([&] { std::ofstream(storePath("b.ics"), std::ios::binary) << version("Add"); });
    // Calendars come in file-name order, so a.ics comes before b.ics.
    EXPECT_EQ(day(), (std::vector<std::string> { "Tri", "Add" }));
    // Nothing changed: the parsed files stay.
    const eventkit::CalendarFile* parsed = eventkit::CalendarFolder::shared().files().at(0).get();
    day();
    EXPECT_EQ(eventkit::CalendarFolder::shared().files().at(0).get(), parsed);
}

}
