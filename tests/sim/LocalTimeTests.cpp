/*
 * These tests parse local date-time text, convert it to seconds since 1970 through a named time
 * zone, and format seconds back. Parsing rejects impossible or malformed dates, and the zone names
 * are checked against the known database.
 */
#include "sim/scenario/LocalTime.h"

#include <gtest/gtest.h>

TEST(ScenarioLocalTime, ConvertsThroughTheDeviceTimeZone)
{
    sim::LocalDateTime local;
    ASSERT_TRUE(sim::parseLocalDateTime("2024-03-05T09:05:00", local));
    // Berlin is an hour ahead of UTC in March, so the same wall time is 3600 seconds earlier.
    EXPECT_DOUBLE_EQ(sim::secondsSince1970(local, "UTC"), 1709629500.0);
    EXPECT_DOUBLE_EQ(sim::secondsSince1970(local, "Europe/Berlin"), 1709629500.0 - 3600);
    ASSERT_TRUE(sim::parseLocalDateTime("2024-03-05T09:05:00.250", local));
    EXPECT_DOUBLE_EQ(sim::secondsSince1970(local, "UTC"), 1709629500.25);
    ASSERT_TRUE(sim::parseLocalDateTime("2024-03-05T09:05", local));
    EXPECT_DOUBLE_EQ(sim::secondsSince1970(local, "UTC"), 1709629500.0);

    EXPECT_EQ(sim::formatLocalDateTime(1709629500.25, "UTC"), "2024-03-05T09:05:00.25");
    // Formatting rounds the fraction and drops trailing zeros, so .9999999 becomes the next whole
    // second and .25 prints as .25.
    EXPECT_EQ(sim::formatLocalDateTime(1709629500.9999999, "America/New_York"), "2024-03-05T04:05:01");
    // Summer time in Berlin: two hours ahead.
    EXPECT_EQ(sim::formatLocalDateTime(1719824400, "Europe/Berlin"), "2024-07-01T11:00:00");
}

TEST(ScenarioLocalTime, RefusesDatesThatDoNotExist)
{
    sim::LocalDateTime local;
    // Refused: 29 February in a non-leap year, month 13, hour 24, minute or second 60, a space
    // instead of T, a time before 1970 and a trailing zone letter.
    for (const char* text : { "2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-01-01T24:00:00", "2024-01-01T10:60:00",
             "2024-01-01T10:00:60", "2024-01-01 10:00:00", "1969-12-31T23:00:00", "2024-01-01T10:00:00Z" })
        EXPECT_FALSE(sim::parseLocalDateTime(text, local)) << text;
    EXPECT_TRUE(sim::parseLocalDateTime("2024-02-29T23:59:59.999", local));
    EXPECT_FALSE(sim::isKnownTimeZone("Nowhere/Land"));
    EXPECT_FALSE(sim::isKnownTimeZone(""));
    EXPECT_TRUE(sim::isKnownTimeZone("Asia/Tokyo"));
}
