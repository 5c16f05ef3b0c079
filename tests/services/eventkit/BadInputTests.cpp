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
