/*
 * Drives the reminder, calendar and date pills against iCalendar files written into a temporary
 * device root, with time held by the main run loop's manual clock. SetUp fixes the New York zone,
 * the en_US locale, the time 2024-03-05 09:00 and an empty settings dictionary. A test then writes
 * store files, may move the clock or rewrite settings, and creates a module controller. Where
 * settings change after the pill exists, the test sends sel_updatePillData so the pill reads them
 * again. Checks cover pill labels, platter rows and frames, the refresh and failure notifications
 * posted, and the bytes left in the store files.
 */
#include "support/TemporaryDeviceRoot.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettingsKeys.h"
#include "modules/calendar/TavrinCalendarEventView.h"
#include "modules/calendar/TavrinCalendarModuleViewController.h"
#include "modules/calendar/TavrinCalendarPlatterViewController.h"
#include "modules/date/TavrinDateModuleViewController.h"
#include "modules/date/TavrinDatePlatterViewController.h"
#include "modules/reminder/TavrinReminderEventView.h"
#include "modules/reminder/TavrinReminderModuleViewController.h"
#include "modules/reminder/TavrinReminderPlatterViewController.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/UIButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace tavrin::test {

namespace {

// Device path of the calendar store; every file helper below joins names onto it, and m_root maps
// it into the temporary root.
constexpr const char* storeFolder = "/var/mobile/Library/Calendars";

// A carriage return is added before each line feed, giving iCalendar's line ending: "A\nB\n"
// becomes "A\r\nB\r\n". A "\r\n" already in the text would become "\r\r\n".
std::string crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Wraps the components in a VCALENDAR with fixed version and product lines, then converts the
// whole text, so callers can build bodies with plain "\n".
std::string calendar(const std::string& body)
{
    return crlf("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Tests//EN\n" + body + "END:VCALENDAR\n");
}

// An empty due string leaves out the DUE line, which gives an undated reminder. No STATUS line is
// written, so completed items are spelled out by hand.
std::string todo(const std::string& uid, const std::string& title, const std::string& due)
{
    return "BEGIN:VTODO\nUID:" + uid + "\nSUMMARY:" + title + (due.empty() ? "" : "\nDUE:" + due) + "\nEND:VTODO\n";
}

// Every event lasts one hour from its start. Starts carry no zone suffix, and the expectations
// below read them as wall-clock times in the device zone.
std::string event(const std::string& uid, const std::string& title, const std::string& start)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nSUMMARY:" + title + "\nDTSTART:" + start + "\nDURATION:PT1H\nEND:VEVENT\n";
}

}

class AgendaModules : public ::testing::Test {
protected:
    // Zone and locale come before setNow because the time text is parsed as local time. The store
    // folder is created so storeFile can write into it, and the empty settings start each test
    // with no outlook period or date format.
    void SetUp() override
    {
        platform::setDeviceTimeZone("America/New_York");
        platform::setDeviceLocale("en_US");
        std::filesystem::create_directories(m_root.hostPath(storeFolder));
        setNow("2024-03-05 09:00");
        settings({});
    }
    // Puts the device zone back to UTC so later tests in the process do not inherit New York time.
    void TearDown() override { platform::setDeviceTimeZone("UTC"); }

    // Parses the text as a local date and time and pins the main run loop's manual clock to it.
    void setNow(const char* text) { NSRunLoop::mainRunLoop()->useManualClock(platform::parseLocalDateTime(text).value()); }
    // Writes the dictionary to the settings path; the tests pass an empty one to return to
    // defaults.
    void settings(const Dictionary& values) { platform::writeDictionary(tavrin::settingsPath, values); }
    void storeFile(const std::string& name, const std::string& bytes) { m_root.writeFile(std::string(storeFolder) + "/" + name, bytes); }
    std::string readStoreFile(const std::string& name) { return m_root.readFile(std::string(storeFolder) + "/" + name); }
    // Mode 0444 makes the file unwritable; the tests use this for a read-only list or calendar.
    void makeReadOnly(const std::string& name) { ::chmod(m_root.hostPath(std::string(storeFolder) + "/" + name).c_str(), 0444); }

    // Temporary device root that hostPath, writeFile and readFile resolve device paths against.
    TemporaryDeviceRoot m_root;
};

// With now at 5 March 09:00, each case shows which items an outlook period takes. Period 0 counts
// only Tomorrow, which is due exactly one day ahead, while Later tomorrow, one second past it,
// falls out; so the end is inclusive. Period 1 adds Later tomorrow and Six days for 3 and stops
// before the 13th. Period 2 and no setting both reach Month end at 5 April 09:00:00, for 5.
// Overdue, Undated, Done and Past month never count, and period 7 counts nothing.
TEST_F(AgendaModules, ReminderCountFollowsTheOutlookPeriod)
{
    storeFile("list.ics", calendar(todo("1", "Overdue", "20240304T090000") + todo("2", "Undated", "") + todo("3", "Tomorrow", "20240306T090000")
        + todo("4", "Later tomorrow", "20240306T090001") + todo("5", "Six days", "20240311T090000") + todo("6", "Eight days", "20240313T090000")
        + todo("7", "Month end", "20240405T090000") + todo("8", "Past month", "20240405T090001")
        + "BEGIN:VTODO\nUID:9\nSUMMARY:Done\nDUE:20240306T080000\nSTATUS:COMPLETED\nEND:VTODO\n"));
    // An empty period means no outlookPeriod key is written; count and title are the expected
    // label texts.
    struct Case {
        std::optional<int> period;
        const char* count;
        const char* title;
    };
    const Case cases[] = {
        { std::nullopt, "5", "Reminders" },
        { 0, "1", "Reminder" },
        { 1, "3", "Reminders" },
        { 2, "5", "Reminders" },
        { 7, "0", "Reminders" },
    };
    // One pill serves every case, so each case rewrites settings and sends sel_updatePillData to
    // make it count again.
    auto pill = create<TavrinReminderModuleViewController>();
    for (const auto& c : cases) {
        settings(c.period ? Dictionary { { "outlookPeriod", Value(int64_t(*c.period)) } } : Dictionary {});
        rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
        // The period is streamed into failure messages, with -1 for the unset case.
        EXPECT_EQ(pill->countLabel()->text(), c.count) << c.period.value_or(-1);
        // The title is singular only for a count of one; zero reads Reminders.
        EXPECT_EQ(pill->titleLabel()->text(), c.title) << c.period.value_or(-1);
    }
}

TEST_F(AgendaModules, ReminderPlatterShowsTheTwoDueFirstAndTheToggleSaves)
{
    // Reminders are spread over three files. The platter takes the two earliest due across all of
    // them, Locked on 5 March and First on 6 March, whichever file holds them.
    storeFile("a.ics", calendar(todo("1", "Third", "20240310T090000") + todo("2", "Second", "20240307T090000")));
    storeFile("b.ics", calendar(todo("3", "First", "20240306T100000") + todo("4", "Fourth", "20240320T090000") + todo("5", "Fifth", "20240321T090000")));
    storeFile("c.ics", calendar(todo("6", "Locked", "20240305T100000")));
    makeReadOnly("c.ics");
    // The read-only file's bytes are kept, so the test can show later that a refused toggle leaves
    // it untouched.
    std::string locked = readStoreFile("c.ics");

    auto pill = create<TavrinReminderModuleViewController>();
    // All six reminders fall in the default window from 5 March to 5 April, the read-only one
    // included.
    EXPECT_EQ(pill->countLabel()->text(), "6");
    auto* platter = dynamic_cast<TavrinReminderPlatterViewController*>(pill->platterViewController().get());
    ASSERT_TRUE(platter);
    // The platter's frame is set before viewWillLayoutSubviews so that the rows are sized against
    // its width.
    rt::send(platter->view(), UIView::sel_setFrame, CGRectMake(8, 38, 374, 100));
    rt::send(platter, UIViewController::sel_viewWillLayoutSubviews);
    ASSERT_EQ(platter->eventViews().size(), 2u);
    auto* first = platter->eventViews()[0].get();
    auto* second = platter->eventViews()[1].get();
    EXPECT_EQ(first->eventTitleLabel()->text(), "Locked");
    EXPECT_EQ(second->eventTitleLabel()->text(), "First");
    EXPECT_EQ(second->dateLabel()->text(), "Mar 06");
    // The en_US time format puts a narrow no-break space before AM.
    EXPECT_EQ(second->timeLabel()->text(), "10:00\u202FAM");
    // Rows are 374 − 2 × 20 = 334 wide from x 20. Each row is 25 high, and the next starts 10
    // lower, at 20 + 25 + 10 = 55.
    EXPECT_EQ(first->frame(), CGRectMake(20, 20, 334, 25));
    EXPECT_EQ(second->frame(), CGRectMake(20, 55, 334, 25));
    // The filled circle stays hidden while a reminder is not completed.
    EXPECT_TRUE(first->circleView()->isHidden());

    // Each observer records the name and the sending object, so the test can tell which row
    // posted.
    std::vector<std::pair<std::string, rt::Object*>> posted;
    auto* center = NSNotificationCenter::defaultCenter();
    auto refresh = center->addObserverForName(std::string("EKRSRefreshDataNotification"), nullptr, [&](NSNotification* n) { posted.emplace_back(n->name(), n->object()); });
    auto failure = center->addObserverForName(std::string("EKRSFailureNotification"), nullptr, [&](NSNotification* n) { posted.emplace_back(n->name(), n->object()); });

    // A tap anywhere on the row: the button covers it.
    second->layoutSubviews();
    EXPECT_EQ(static_cast<UIView*>(second->buttonView())->frame(), CGRectMake(0, 0, 334, 25));
    // The tap shows the circle at once, but the save and its notification wait until the run loop
    // runs.
    rt::send(second, TavrinReminderEventView::sel_ringViewTapped);
    EXPECT_FALSE(second->circleView()->isHidden());
    EXPECT_TRUE(posted.empty());
    // Running the loop to idle does the save and posts the refresh with the tapped row as its
    // object. The recount then drops from 6 to 5 for the completed reminder.
    NSRunLoop::mainRunLoop()->runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(std::string("EKRSRefreshDataNotification"), static_cast<rt::Object*>(second)));
    EXPECT_EQ(pill->countLabel()->text(), "5");
    EXPECT_NE(readStoreFile("b.ics").find("STATUS:COMPLETED"), std::string::npos);

    // A second tap undoes it: the circle hides, the item is back to NEEDS-ACTION and the count
    // returns to 6.
    rt::send(second, TavrinReminderEventView::sel_ringViewTapped);
    NSRunLoop::mainRunLoop()->runUntilIdle();
    EXPECT_TRUE(second->circleView()->isHidden());
    EXPECT_EQ(pill->countLabel()->text(), "6");
    EXPECT_NE(readStoreFile("b.ics").find("STATUS:NEEDS-ACTION"), std::string::npos);

    // The read-only list refuses: the failure is posted, the file stays.
    rt::send(first, TavrinReminderEventView::sel_ringViewTapped);
    NSRunLoop::mainRunLoop()->runUntilIdle();
    // Three in all: the two refreshes from the toggles above, then the failure.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[2], std::make_pair(std::string("EKRSFailureNotification"), static_cast<rt::Object*>(first)));
    // The circle stays filled after the refusal, while the count keeps 6.
    EXPECT_FALSE(first->circleView()->isHidden());
    EXPECT_EQ(readStoreFile("c.ics"), locked);
    EXPECT_EQ(pill->countLabel()->text(), "6");
    // Both observers capture posted by reference, so they are removed before it goes out of scope.
    center->removeObserver(refresh);
    center->removeObserver(failure);
}

TEST_F(AgendaModules, CalendarPillCountsWritableCalendarsAcrossTheMonthEnd)
{
    setNow("2024-01-31 09:00");
    std::string body;
    // Seven events in a writable calendar, the last on the last day of
    // February (adding a month to 31 January ends on 29 February).
    const char* starts[] = { "20240131T083000", "20240201T140500", "20240202T100000", "20240210T100000", "20240215T100000", "20240220T100000",
        "20240229T080000", "20240229T100000" };
    // Uids and titles follow the index, so the second start becomes Event 1.
    for (int i = 0; i < 8; ++i)
        body += event(std::to_string(i), "Event " + std::to_string(i), starts[i]);
    storeFile("a-work.ics", calendar(body));
    // The read-only calendar's event at 10:00 on 1 February lies inside the month and week
    // windows, yet the counts of 7 and 3 leave it out.
    storeFile("b-holidays.ics", calendar(event("h", "Read-only", "20240201T100000")));
    makeReadOnly("b-holidays.ics");

    auto pill = create<TavrinCalendarModuleViewController>();
    // The event that began at half past eight is still running at nine; the one at ten
    // on 29 February starts after the window.
    EXPECT_EQ(pill->countLabel()->text(), "7");
    EXPECT_EQ(pill->titleLabel()->text(), "Events");

    settings({ { "outlookCalendarPeriod", Value(int64_t(0)) } });
    rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    // Period 0 runs to 1 February 09:00 and holds only the still-running event 0, so the title is
    // singular.
    EXPECT_EQ(pill->countLabel()->text(), "1");
    EXPECT_EQ(pill->titleLabel()->text(), "Event");
    settings({ { "outlookCalendarPeriod", Value(int64_t(1)) } });
    rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    // Period 1 runs to 7 February 09:00 and holds events 0, 1 and 2.
    EXPECT_EQ(pill->countLabel()->text(), "3");

    // Settings go back to the default before the platter is built.
    settings({});
    auto* platter = dynamic_cast<TavrinCalendarPlatterViewController*>(pill->platterViewController().get());
    ASSERT_TRUE(platter);
    rt::send(platter->view(), UIView::sel_setFrame, CGRectMake(8, 38, 374, 100));
    rt::send(platter, UIViewController::sel_viewWillLayoutSubviews);
    ASSERT_EQ(platter->eventViews().size(), 3u);
    auto* row = platter->eventViews()[1].get();
    EXPECT_EQ(row->eventTitleLabel()->text(), "Event 1");
    EXPECT_EQ(row->timeLabel()->text(), "14:05:00");
    EXPECT_EQ(row->dateLabel()->text(), "Feb 1, 2024");
    CGRect frame = row->frame();
    // A platter 100 high, less 10 at top and bottom, leaves 80 for three rows of 80/3 ≈ 26.67, so
    // row 1 starts at 10 + 26.67.
    EXPECT_DOUBLE_EQ(frame.origin.y, 10 + 80.0 / 3);
    EXPECT_DOUBLE_EQ(frame.size.height, 80.0 / 3);
    // The row is laid out first so that its colour dot has a frame to read.
    row->layoutSubviews();
    CGRect dot = row->colorIndicatorView()->frame();
    EXPECT_DOUBLE_EQ(dot.size.width, 35.0 / 6);
    // 125/12 equals (80/3 − 35/6) / 2, which places a dot 35/6 tall in the middle of the 80/3 row.
    EXPECT_DOUBLE_EQ(dot.origin.y, 125.0 / 12);
}

TEST_F(AgendaModules, CalendarWindowOfADayAcrossTheChangeToSummerTime)
{
    // Clocks in New York go forward at two on 10 March 2024: the day from
    // nine on the 9th ends at nine on the 10th, 23 hours later.
    setNow("2024-03-09 09:00");
    storeFile("a.ics", calendar(event("1", "Inside", "20240310T085959") + event("2", "Outside", "20240310T090000")));
    // Period 0 is written before the pill is created, so its first count already uses the one-day
    // window.
    settings({ { "outlookCalendarPeriod", Value(int64_t(0)) } });
    auto pill = create<TavrinCalendarModuleViewController>();
    // Inside starts one second before the window's end and counts. Outside starts exactly at the
    // end and does not, whereas a reminder due exactly at its window's end is counted.
    EXPECT_EQ(pill->countLabel()->text(), "1");
    EXPECT_EQ(pill->titleLabel()->text(), "Event");
}

TEST_F(AgendaModules, DatePillFollowsTheDayChangeAQuarterSecondLate)
{
    settings({ { "dateFormat", Value(std::string("dd/MM/yy")) } });
    setNow("2024-03-05 23:59:59");
    auto pill = create<TavrinDateModuleViewController>();
    // Nothing shows at creation; the label fills a quarter second later, at 23:59:59.25.
    EXPECT_EQ(pill->dateLabel()->text(), "");
    NSRunLoop::mainRunLoop()->advance(0.25);
    EXPECT_EQ(pill->dateLabel()->text(), "05/03/24");

    // The clock now reads 00:00:00.2499 on 6 March and the label keeps the old date. The next
    // 0.0001 s reaches 00:00:00.25, and the new date appears.
    NSRunLoop::mainRunLoop()->advance(0.75 + 0.2499);
    EXPECT_EQ(pill->dateLabel()->text(), "05/03/24");
    NSRunLoop::mainRunLoop()->advance(0.0001);
    EXPECT_EQ(pill->dateLabel()->text(), "06/03/24");

    // The update-pill notification leaves the text alone.
    settings({});
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::updatePill);
    rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    // Neither the notification nor sel_updatePillData redraws with the emptied settings; a second
    // later the text is still in dd/MM/yy.
    NSRunLoop::mainRunLoop()->advance(1);
    EXPECT_EQ(pill->dateLabel()->text(), "06/03/24");

    // Without a format, the locale's short date; the next midnight brings it.
    NSRunLoop::mainRunLoop()->advance(86400);
    // From 00:00:01.25 on 6 March, a full day on is 00:00:01.25 on 7 March, past the next
    // midnight; the en_US short date gives 3/7/24.
    EXPECT_EQ(pill->dateLabel()->text(), "3/7/24");
}

}
