/*
 * Checks date formatting, calendar arithmetic and local date-time parsing against one fixed
 * instant. The device locale and time zone are reset to en_US and UTC around each test. Formatters
 * are built from a pattern or from date and time styles, and follow the device zone unless given
 * their own. The calendar tests cover extracting components, clamping at month ends, days across
 * daylight saving, and a manual run-loop clock that decides what counts as today.
 */
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSRunLoop.h"

#include <gtest/gtest.h>

namespace {

// 2024-03-05 21:05:09 UTC, a Tuesday.
constexpr double evening = 1709672709.0;

// Tests switch the device zone or locale. Resetting them in both SetUp and TearDown keeps one
// test's settings out of the next.
class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDeviceLocale("en_US");
        platform::setDeviceTimeZone("UTC");
    }
    void TearDown() override
    {
        platform::setDeviceLocale("en_US");
        platform::setDeviceTimeZone("UTC");
    }
};

// Builds a formatter from a pattern only, so its output follows whatever device zone is set when
// it formats.
rt::Ref<NSDateFormatter> formatter(const char* pattern)
{
    auto result = create<NSDateFormatter>();
    result->setDateFormat(pattern);
    return result;
}

TEST_F(Dates, PatternsFormatInTheDeviceZone)
{
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        { "h:mm", "9:05" },
        { "hh:mm", "09:05" },
        { "H:mm", "21:05" },
        { "HH:mm:ss", "21:05:09" },
        { "MMM dd", "Mar 05" },
        { "dd/MM/yy", "05/03/24" },
        { "EEEE", "Tuesday" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatter(c.pattern)->stringFromDate(evening), c.text);
    }
    // Berlin is UTC+1 in early March, so 21:05 UTC formats as 22:05. A zone set on the formatter
    // itself (New York, UTC-5) overrides the device zone and gives 16:05.
    platform::setDeviceTimeZone("Europe/Berlin");
    EXPECT_EQ(formatter("HH:mm")->stringFromDate(evening), "22:05");
    auto explicitZone = formatter("HH:mm");
    explicitZone->setTimeZone("America/New_York");
    EXPECT_EQ(explicitZone->stringFromDate(evening), "16:05");
}

TEST_F(Dates, StylesFollowTheLocale)
{
    auto shortDate = create<NSDateFormatter>();
    shortDate->setDateStyle(NSDateFormatterShortStyle);
    shortDate->setTimeStyle(NSDateFormatterNoStyle);
    EXPECT_EQ(shortDate->stringFromDate(evening), "3/5/24");

    auto mediumDate = create<NSDateFormatter>();
    mediumDate->setDateStyle(NSDateFormatterMediumStyle);
    EXPECT_EQ(mediumDate->stringFromDate(evening), "Mar 5, 2024");

    auto shortTime = create<NSDateFormatter>();
    shortTime->setTimeStyle(NSDateFormatterShortStyle);
    // The gap before PM is a narrow no-break space, as the en_US short time style produces.
    EXPECT_EQ(shortTime->stringFromDate(evening), "9:05\u202FPM");

    // Changing only the locale of an existing formatter switches its short date to the day-first
    // dotted form.
    shortDate->setLocale("de_DE");
    EXPECT_EQ(shortDate->stringFromDate(evening), "05.03.24");

    // Nothing asked for formats to nothing; the last of pattern and styles wins.
    EXPECT_EQ(create<NSDateFormatter>()->stringFromDate(evening), "");
    // A pattern set after a style replaces the style, and a style set again afterwards replaces
    // the pattern.
    auto both = create<NSDateFormatter>();
    both->setDateStyle(NSDateFormatterShortStyle);
    both->setDateFormat("HH");
    EXPECT_EQ(both->stringFromDate(evening), "21");
    both->setDateStyle(NSDateFormatterShortStyle);
    EXPECT_EQ(both->stringFromDate(evening), "3/5/24");
}

TEST_F(Dates, ComponentsWithThePlatformsUnitFlags)
{
    auto calendar = NSCalendar::currentCalendar();
    unsigned all = NSCalendar::UnitYear | NSCalendar::UnitMonth | NSCalendar::UnitDay | NSCalendar::UnitHour | NSCalendar::UnitMinute | NSCalendar::UnitSecond | NSCalendar::UnitWeekday;
    auto c = calendar->components(all, evening);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 21);
    EXPECT_EQ(c.minute, 5);
    EXPECT_EQ(c.second, 9);
    // Weekdays count from Sunday as 1, so Tuesday is 3.
    EXPECT_EQ(c.weekday, 3);
    // The raw mask 128 fills seconds only; a component not asked for stays at
    // NSCalendar::undefined.
    auto secondsOnly = calendar->components(128, evening);
    EXPECT_EQ(secondsOnly.second, 9);
    EXPECT_EQ(secondsOnly.hour, NSCalendar::undefined);
    EXPECT_EQ(calendar->dateFromComponents(c), evening);
}

TEST_F(Dates, MonthArithmeticClampsAtMonthEnds)
{
    auto calendar = NSCalendar::currentCalendar();
    // A month after January 31 clamps to the last day of February: the 29th in leap 2024, the 28th
    // in 2023. A month back from March 31 clamps the same way, while twelve months keep the 31st.
    double january31 = *platform::parseLocalDateTime("2024-01-31T10:00:00");
    EXPECT_EQ(calendar->dateByAddingMonths(1, january31), *platform::parseLocalDateTime("2024-02-29T10:00:00"));
    EXPECT_EQ(calendar->dateByAddingMonths(1, *platform::parseLocalDateTime("2023-01-31T10:00:00")), *platform::parseLocalDateTime("2023-02-28T10:00:00"));
    EXPECT_EQ(calendar->dateByAddingMonths(-1, *platform::parseLocalDateTime("2024-03-31T10:00:00")), *platform::parseLocalDateTime("2024-02-29T10:00:00"));
    EXPECT_EQ(calendar->dateByAddingMonths(12, january31), *platform::parseLocalDateTime("2025-01-31T10:00:00"));
    // Thirty days from January 31, 2024 pass February 29 and land on March 1, as does one month
    // plus one day.
    EXPECT_EQ(calendar->dateByAddingDays(30, january31), *platform::parseLocalDateTime("2024-03-01T10:00:00"));
    NSCalendar::DateComponents monthAndDay;
    monthAndDay.month = 1;
    monthAndDay.day = 1;
    EXPECT_EQ(calendar->dateByAddingComponents(monthAndDay, january31), *platform::parseLocalDateTime("2024-03-01T10:00:00"));
}

TEST_F(Dates, DaysFollowTheZoneAcrossDaylightSaving)
{
    platform::setDeviceTimeZone("Europe/Berlin");
    auto calendar = NSCalendar::currentCalendar();
    // The clocks go forward on 2024-03-31: that day has 23 hours.
    double saturdayNoon = *platform::parseLocalDateTime("2024-03-30T12:00:00");
    // Adding a day keeps the local wall time of noon, so across the spring-forward night the gap
    // is 23 hours. Sunday midnight (UTC+1) to noon (UTC+2) is 11 hours.
    double sundayNoon = calendar->dateByAddingDays(1, saturdayNoon);
    EXPECT_EQ(sundayNoon - saturdayNoon, 23 * 3600.0);
    EXPECT_EQ(calendar->startOfDayForDate(sundayNoon), *platform::parseLocalDateTime("2024-03-31"));
    EXPECT_EQ(sundayNoon - calendar->startOfDayForDate(sundayNoon), 11 * 3600.0);
}

TEST_F(Dates, TodayComesFromTheClock)
{
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    // With the manual clock at evening, today is March 5 in UTC. So 00:05:09 that day counts as
    // today, and 00:05:09 the next day does not.
    loop->useManualClock(evening);
    auto calendar = NSCalendar::currentCalendar();
    EXPECT_TRUE(calendar->isDateInToday(evening - 21 * 3600));
    EXPECT_FALSE(calendar->isDateInToday(evening + 3 * 3600));
    EXPECT_EQ(calendar->startOfDayForDate(evening), *platform::parseLocalDateTime("2024-03-05T00:00:00"));
}

TEST_F(Dates, LocalDateTimesParseInTheDeviceZone)
{
    // Missing seconds read as zero, hence 9 seconds before evening. A space separator is accepted,
    // and fractional seconds are kept.
    EXPECT_EQ(platform::parseLocalDateTime("2024-03-05T21:05:09"), evening);
    EXPECT_EQ(platform::parseLocalDateTime("2024-03-05 21:05:09.250"), evening + 0.25);
    EXPECT_EQ(platform::parseLocalDateTime("2024-03-05T21:05"), evening - 9);
    platform::setDeviceTimeZone("Europe/Berlin");
    EXPECT_EQ(platform::parseLocalDateTime("2024-03-05T22:05:09"), evening);
    // Each of these is refused: single-digit fields, a day the month lacks, month 13, hour 24, a
    // dot with no fraction, an unknown separator and free text.
    for (const char* bad : { "", "2024-3-5", "2024-02-30", "2024-13-01T00:00", "2024-03-05T24:00", "2024-03-05T10:00:00.", "2024-03-05X10:00", "tomorrow" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(platform::parseLocalDateTime(bad), std::nullopt);
    }
}

}
