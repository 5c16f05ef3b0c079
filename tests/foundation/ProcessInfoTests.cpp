/*
 * Checks that the operating system version parses from dotted text into major, minor and patch,
 * compares field by field, and stays unchanged when given text that is not a version.
 */
#include "platform/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessInfo, VersionsCompareAsMajorMinorPatch)
{
    NSProcessInfo* info = NSProcessInfo::processInfo();
    ASSERT_TRUE(platform::setOperatingSystemVersion("12.5.1"));
    EXPECT_EQ(info->operatingSystemVersion(), (NSProcessInfo::OperatingSystemVersion { 12, 5, 1 }));
    EXPECT_FALSE(info->isOperatingSystemAtLeastVersion({ 13, 0, 0 }));
    EXPECT_TRUE(info->isOperatingSystemAtLeastVersion({ 12, 5, 0 }));

    // "13.0" has no patch field, which reads as 0.
    ASSERT_TRUE(platform::setOperatingSystemVersion("13.0"));
    EXPECT_TRUE(info->isOperatingSystemAtLeastVersion({ 13, 0, 0 }));
    EXPECT_FALSE(info->isOperatingSystemAtLeastVersion({ 13, 0, 1 }));

    // Text that is not a version changes nothing.
    for (const char* bad : { "", "fourteen", "14.", ".1", "1.2.3.4", "14.0b" })
        EXPECT_FALSE(platform::setOperatingSystemVersion(bad)) << bad;
    EXPECT_EQ(info->operatingSystemVersion(), (NSProcessInfo::OperatingSystemVersion { 13, 0, 0 }));
    // The version is process-wide, so the test leaves it at 14.0 for the tests that follow.
    platform::setOperatingSystemVersion("14.0");
}

}
