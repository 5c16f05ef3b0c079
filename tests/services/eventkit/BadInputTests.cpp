#include "EventKitTestSupport.h"

#include <algorithm>
#include <map>

namespace tavrin::test {

using BadInput = StoreTest;

TEST_F(BadInput, DamagedFilesAreReadAsFarAsTheyGo)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string good = calendarFile("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:Good\nEND:VEVENT\n");
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    const Case cases[] = {
        { "empty.ics", "" },
        { "binary.ics", binary },
        { "truncated.ics", good.substr(0, good.size() / 2) },
        { "no-start.ics", calendarFile("BEGIN:VEVENT\nUID:2\nSUMMARY:No start\nEND:VEVENT\nBEGIN:VTODO\nUID:3\nSUMMARY:No due\nEND:VTODO\n") },
        { "latin1.ics", calendarFile("BEGIN:VEVENT\nUID:4\nDTSTART:20240305T110000\nSUMMARY:Caf\xE9 \xFF\nEND:VEVENT\n") },
        { "bad-dates.ics", calendarFile("BEGIN:VEVENT\nUID:5\nDTSTART:20241345T990000\nSUMMARY:Bad date\nEND:VEVENT\n"
                                        "BEGIN:VEVENT\nUID:6\nDTSTART:20240305T120000\nRRULE:FREQ=SOMETIMES;COUNT=x\nSUMMARY:Bad rule\nEND:VEVENT\n") },
        { "garbage-lines.ics", "BEGIN:VCALENDAR\r\n:::\r\nBEGIN:VEVENT\r\nDTSTART;;;=:\r\nEND:VCALENDAR\r\nEND:VEVENT\r\n" },
        { "z-good.ics", good },
    };
    for (const auto& c : cases)
        writeStoreFile(c.name, c.bytes);

    auto found = events(local("2024-03-05 00:00"), local("2024-03-06 00:00"));
    std::vector<std::string> names = titles(found);
    EXPECT_EQ(names, (std::vector<std::string> { "Good", "Caf\xEF\xBF\xBD \xEF\xBF\xBD", "Bad rule" }));
    EXPECT_EQ(store()->allReminders().size(), 1u);
}

TEST_F(BadInput, RulesWithoutEndNeverHoldTheStore)
{
    // Every second since 1970, without end; every minute with a huge count.
    writeStoreFile("endless.ics", calendarFile(
        "BEGIN:VEVENT\nUID:1\nDTSTART:19700101T000000Z\nRRULE:FREQ=SECONDLY\nSUMMARY:Every second\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:2\nDTSTART:19700101T000000Z\nRRULE:FREQ=MINUTELY;COUNT=2000000000\nSUMMARY:Counted\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:3\nDTSTART:20240101T000000Z\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n"));
    std::vector<std::string> found = titles(events(local("2024-03-05 09:00"), local("2024-03-05 09:01")));
    // The endless rule gives its sixty seconds; the counted one, started too
    // far back, is cut off before it reaches the window rather than hold the
    // store for its two billion steps.
    EXPECT_EQ(std::count(found.begin(), found.end(), "Every second"), 60);
    EXPECT_EQ(std::count(found.begin(), found.end(), "Never"), 0);
}

// libical searches a rule finer than a day one step at a time until it finds
// an occurrence: on the 30th of February that search never ended. Such rules
// show nothing, one that matches only on leap days shows only what lies in
// the window, and the calendars beside them are read as ever.
TEST_F(BadInput, RulesThatNeverOrSeldomYieldAreBoundedAndCached)
{
    installDataFile("PayDay.ics");
    writeStoreFile("never.ics", calendarFile(
        "BEGIN:VEVENT\nUID:1\nDTSTART:20240101T000000Z\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:2\nDTSTART:20240101T000000Z\nRRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:3\nDTSTART:19700101T000000Z\nRRULE:FREQ=HOURLY;COUNT=5;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:4\nDTSTART:19700101T000000Z\nRRULE:FREQ=DAILY;COUNT=5;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:5\nDTSTART:20230101T000000\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29\nSUMMARY:Leap second\nEND:VEVENT\n"));
    // Many of them in one file, as a probe wrote it.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "BEGIN:VEVENT\nUID:m" + std::to_string(i) + "\nDTSTART:20240101T000000Z\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\nSUMMARY:Never\nEND:VEVENT\n";
    writeStoreFile("many.ics", calendarFile(many));

    for (const char* day : { "2024-03-05", "2024-02-26", "2025-02-27" }) {
        std::string from = std::string(day) + " 00:00";
        auto found = titles(events(local(from.c_str()), local(from.c_str()) + 3 * 86400));
        EXPECT_EQ(std::count(found.begin(), found.end(), "Never"), 0) << day;
        EXPECT_EQ(std::count(found.begin(), found.end(), "Leap second"), 0) << day;
    }

    // 2024 has a 29th of February, and a payday on it: every second of the
    // window is one.
    auto window = events(local("2024-02-29 09:00"), local("2024-02-29 09:01"));
    auto found = titles(window);
    EXPECT_EQ(std::count(found.begin(), found.end(), "Leap second"), 60);
    EXPECT_EQ(std::count(found.begin(), found.end(), "PAY DAY"), 1);
    for (const auto& event : window)
        EXPECT_TRUE(event->startDate() < local("2024-02-29 09:01") && event->endDate() >= local("2024-02-29 09:00")) << event->title();

    // A series cut short by the bounds is kept like any other: the next
    // query a little later answers from the same expansion.
    auto payday = std::find_if(window.begin(), window.end(), [](const auto& event) { return event->title() == "PAY DAY"; });
    ASSERT_NE(payday, window.end());
    auto later = events(local("2024-02-29 09:00") + 30, local("2024-02-29 09:01") + 30);
    auto again = std::find_if(later.begin(), later.end(), [](const auto& event) { return event->title() == "PAY DAY"; });
    ASSERT_NE(again, later.end());
    EXPECT_EQ(again->get(), payday->get());
}

// A NUL byte ended libical's reading of the file; a line of megabytes held it
// for seconds. The first reads as U+FFFD, the second is cut, and the events
// around both stay.
TEST_F(BadInput, NulBytesAndOverlongLinesLoseOnlyTheirOwnText)
{
    std::string nul = calendarFile(std::string("BEGIN:VEVENT\nUID:1\nDTSTART:20240305T100000\nSUMMARY:Before\nEND:VEVENT\n"
                                               "BEGIN:VEVENT\nUID:2\nDTSTART:20240305T110000\nSUMMARY:A")
        + '\0' + "B\nEND:VEVENT\n");
    writeStoreFile("nul.ics", nul);
    std::string longTitle(4 * 1024 * 1024, 'x');
    writeStoreFile("long.ics", calendarFile("BEGIN:VEVENT\nUID:3\nDTSTART:20240305T120000\nSUMMARY:" + longTitle + "\nEND:VEVENT\n"
                                            "BEGIN:VEVENT\nUID:4\nDTSTART:20240305T130000\nSUMMARY:After\nEND:VEVENT\n"));

    std::map<std::string, std::string> byStart;
    for (const auto& event : events(local("2024-03-05 00:00"), local("2024-03-06 00:00")))
        byStart[std::to_string(static_cast<long>(event->startDate() - local("2024-03-05 00:00")) / 3600)] = event->title();
    EXPECT_EQ(byStart["10"], "Before");
    EXPECT_EQ(byStart["11"], "A\xEF\xBF\xBD" "B");
    EXPECT_EQ(byStart["13"], "After");
    ASSERT_EQ(byStart.count("12"), 1u);
    EXPECT_FALSE(byStart["12"].empty());
    EXPECT_LE(byStart["12"].size(), 64u * 1024);
    EXPECT_EQ(byStart["12"].find_first_not_of('x'), std::string::npos);
}

TEST_F(BadInput, ZoneRulesThatChangeTooOftenAreLeftOut)
{
    // A zone whose standard time would begin every minute since 1970: libical
    // would list every onset up to the year asked about before it converts a
    // time. Its rule is left out, so the zone is +01:30 from its start on; the
    // rules of a zone as real ones are still followed.
    writeStoreFile("zones.ics", calendarFile(
        "BEGIN:VTIMEZONE\nTZID:Custom/Minutely\n"
        "BEGIN:STANDARD\nDTSTART:19700101T000000\nRRULE:FREQ=MINUTELY\nTZOFFSETFROM:+0130\nTZOFFSETTO:+0130\nEND:STANDARD\n"
        "END:VTIMEZONE\n"
        "BEGIN:VTIMEZONE\nTZID:Custom/Daily\n"
        "BEGIN:STANDARD\nDTSTART:19700101T000000\nRRULE:FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0200\nEND:STANDARD\n"
        "END:VTIMEZONE\n"
        "BEGIN:VTIMEZONE\nTZID:Custom/Eastern\n"
        "BEGIN:STANDARD\nDTSTART:19671029T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nEND:STANDARD\n"
        "BEGIN:DAYLIGHT\nDTSTART:19870405T020000\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nEND:DAYLIGHT\n"
        "END:VTIMEZONE\n"
        "BEGIN:VEVENT\nUID:1\nDTSTART;TZID=Custom/Minutely:20261214T120000\nSUMMARY:Minutely\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:2\nDTSTART;TZID=Custom/Daily:20261214T120000\nSUMMARY:Daily\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:3\nDTSTART;TZID=Custom/Eastern:20260720T120000\nSUMMARY:Summer\nEND:VEVENT\n"));
    std::map<std::string, double> starts;
    for (const auto& event : events(utc("20260101T000000"), utc("20270101T000000")))
        starts[event->title()] = event->startDate();
    EXPECT_EQ(starts["Minutely"], utc("20261214T103000"));
    EXPECT_EQ(starts["Daily"], utc("20261214T100000"));
    EXPECT_EQ(starts["Summer"], utc("20260720T160000"));
}

}
