/*
 * Tests for SparkAppList's stored lists. Each list identifier maps to a plist under the
 * preferences folder, and each key in it holds an array of bundle identifiers. The tests cover
 * lookups made through a runtime message send, writing one key while keeping the others, and
 * identifiers that are refused before any path is formed. Each test owns a TemporaryDeviceRoot, so
 * no file carries over between tests.
 */
#include "platform/outside/SparkAppList.h"

#include "platform/foundation/PropertyList.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

constexpr const char* blacklist = "com.hollowmere.tavrinprefs.blacklist";
constexpr const char* disabledApps = "Disabled Apps";
constexpr const char* blacklistFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrinprefs.blacklist.plist";

TEST(SparkAppList, AnswersFromTheStoredListThroughTheRuntime)
{
    TemporaryDeviceRoot device;
    // Sends the class query through the runtime rather than calling it directly, which also covers
    // its selector.
    auto ask = [](const std::string& bundleIdentifier) {
        return rt::send(SparkAppList::classObject(), SparkAppList::sel_doesIdentifier_andKey_containBundleIdentifier,
            std::string(blacklist), std::string(disabledApps), bundleIdentifier);
    };
    // No file yet: nothing is on the list.
    EXPECT_FALSE(ask("com.example.mail"));

    // The non-string element 3 is skipped, and the remaining identifiers keep their stored order.
    platform::writeDictionary(blacklistFile, {
        { disabledApps, Array { Value("com.example.mail"), Value(3), Value("com.example.maps") } },
        { "Other Key", Array { Value("com.example.notes") } },
    });
    EXPECT_TRUE(ask("com.example.mail"));
    EXPECT_TRUE(ask("com.example.maps"));
    EXPECT_FALSE(ask("com.example.notes"));
    // Only whole identifiers match: neither a prefix nor the empty string counts.
    EXPECT_FALSE(ask("com.example"));
    EXPECT_FALSE(ask(""));
    EXPECT_EQ(SparkAppList::getAppListForIdentifier(blacklist, disabledApps), (std::vector<std::string> { "com.example.mail", "com.example.maps" }));

    // A key that holds no array, or a damaged file, lists nothing.
    platform::writeDictionary(blacklistFile, { { disabledApps, "com.example.mail" } });
    EXPECT_FALSE(ask("com.example.mail"));
    // Truncated XML, which must read as an empty list rather than fail.
    device.writeFile(blacklistFile, "<plist><dict><key>Disabled Apps</key><array><string>com.exa");
    EXPECT_FALSE(ask("com.example.mail"));
}

TEST(SparkAppList, WritingAListKeepsTheOtherKeysAndDropsDuplicates)
{
    TemporaryDeviceRoot device;
    platform::writeDictionary(blacklistFile, { { "Other Key", Array { Value("com.example.notes") } } });
    // The duplicate is removed and the first occurrence keeps its place: b, a, b is stored as b,
    // a.
    ASSERT_TRUE(SparkAppList::setAppList({ "com.example.b", "com.example.a", "com.example.b" }, blacklist, disabledApps));
    EXPECT_EQ(SparkAppList::getAppListForIdentifier(blacklist, disabledApps), (std::vector<std::string> { "com.example.b", "com.example.a" }));
    EXPECT_EQ(SparkAppList::getAppListForIdentifier(blacklist, "Other Key"), (std::vector<std::string> { "com.example.notes" }));
    EXPECT_TRUE(SparkAppList::doesIdentifier(blacklist, disabledApps, "com.example.a"));
}

TEST(SparkAppList, IdentifiersThatWouldNameAnotherFileHaveNoList)
{
    TemporaryDeviceRoot device;
    // Empty names, dot segments, traversal and slashes all give no path. Writes with them fail and
    // lookups answer false.
    for (const char* identifier : { "", ".", "..", "../../../etc/passwd", "a/b" }) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(SparkAppList::pathForIdentifier(identifier), std::nullopt);
        EXPECT_FALSE(SparkAppList::setAppList({ "com.example.a" }, identifier, disabledApps));
        EXPECT_FALSE(SparkAppList::doesIdentifier(identifier, disabledApps, "com.example.a"));
    }
}

}
