/*
 * These tests check the settings readers against files in a fresh temporary device root for each
 * test. Every key in the settings table has a default that the readers return when the file is
 * missing, empty, damaged or holds a value with no conversion. Values that are stored convert by
 * the same Value rules tested elsewhere. Every read looks at the file as it is at that moment.
 * Further tests check reading, merging and failing writes of the active pill in the separate
 * config file.
 */
#include "framework/TavrinSettings.h"

#include "platform/foundation/PropertyList.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <plist/plist.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;

class Settings : public ::testing::Test {
protected:
    // ASSERT inside a void helper ends only the helper, so a failed store still lets the calling
    // test continue.
    void store(const Dictionary& settings) { ASSERT_TRUE(platform::writeDictionary(tavrin::settingsPath, settings)); }
    void storeConfig(const Dictionary& config) { ASSERT_TRUE(platform::writeDictionary(tavrin::configPath, config)); }

    // Every key reads exactly its default, through every reader.
    void expectAllDefaults()
    {
        // Each reader is compared with the default converted by Value's own rules. For example, a
        // key whose default has no text reads nullopt through readString.
        for (const auto& row : tavrin::settingsTable) {
            SCOPED_TRACE(std::string(row.key));
            Value expected = tavrin::defaultSetting(row.key);
            EXPECT_EQ(tavrin::readSetting(row.key), expected);
            EXPECT_EQ(tavrin::readBool(row.key), expected.boolValue());
            EXPECT_EQ(tavrin::readInt(row.key), expected.intValue());
            EXPECT_EQ(tavrin::readFloat(row.key), expected.floatValue());
            EXPECT_EQ(tavrin::readString(row.key), expected.stringValue());
        }
    }

    // Created anew for each test, so each test starts with no settings or config file.
    TemporaryDeviceRoot m_device;
};

TEST_F(Settings, EmptyOrMissingFileGivesExactlyTheDefaultColumn)
{
    // Checked once with no file, then again with an empty dictionary; both must read alike.
    expectAllDefaults();
    store({});
    expectAllDefaults();

    // The column itself, as the readers see it.
    EXPECT_TRUE(tavrin::readBool(tavrin::key::enable));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::enableLS));
    EXPECT_EQ(tavrin::readInt(tavrin::key::pillPosition), 0);
    EXPECT_FLOAT_EQ(tavrin::readFloat(tavrin::key::xInset), 18.667f);
    EXPECT_FLOAT_EQ(tavrin::readFloat(tavrin::key::yInset), 8.667f);
    EXPECT_FLOAT_EQ(tavrin::readFloat(tavrin::key::pillScale), 1.0f);
    EXPECT_EQ(tavrin::readString(tavrin::key::textColor), "#FFFFFF");
    EXPECT_EQ(tavrin::readInt(tavrin::key::backgroundStyle), 2);
    EXPECT_FALSE(tavrin::readBool(tavrin::key::hideBackground));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::dimming));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::lockscreenPlatters));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::enableDynamic));
    EXPECT_EQ(tavrin::readInt(tavrin::key::swipeGesture), 0);
    EXPECT_FALSE(tavrin::readBool(tavrin::key::hideInLandscape));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::enableNotifications));
    EXPECT_EQ(tavrin::readInt(tavrin::key::notifContent), 0);
    EXPECT_TRUE(tavrin::readBool(tavrin::key::hideStockBanner));
    EXPECT_FLOAT_EQ(tavrin::readFloat(tavrin::key::notificationDuration), 10.0f);
    EXPECT_FALSE(tavrin::readBool(tavrin::key::tapToOpen));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::enableDevices));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::volumePill));
    EXPECT_EQ(tavrin::readInt(tavrin::key::outlookPeriod), 2);
    EXPECT_EQ(tavrin::readInt(tavrin::key::outlookCalendarPeriod), 2);
    EXPECT_FALSE(tavrin::readBool(tavrin::key::combined));
    EXPECT_FALSE(tavrin::readBool(tavrin::key::fullFormat));
    EXPECT_FALSE(tavrin::readBool(tavrin::key::leadingZero));
    // dateFormat has no stored default text, so its reader gives nullopt, not an empty string.
    EXPECT_EQ(tavrin::readString(tavrin::key::dateFormat), std::nullopt);
    EXPECT_TRUE(tavrin::readBool(tavrin::key::timePill));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::mediaPill));
    EXPECT_TRUE(tavrin::readBool(tavrin::key::showPercent));
}

TEST_F(Settings, StoredValuesConvertByThePlatformRules)
{
    struct Case {
        std::string_view key;
        Value stored;
        bool asBool;
        int asInt;
        float asFloat;
        std::optional<std::string> asString;
    };
    // "YES" reads true as a bool but 0 as an int, and "#FF0000" reads false and 0 because it has
    // no leading number.
    const Case cases[] = {
        { tavrin::key::enable, false, false, 0, 0.0f, "0" },
        { tavrin::key::enable, "0", false, 0, 0.0f, "0" },
        { tavrin::key::hideBackground, "1", true, 1, 1.0f, "1" },
        { tavrin::key::hideBackground, "YES", true, 0, 0.0f, "YES" },
        { tavrin::key::pillPosition, 7, true, 7, 7.0f, "7" },
        { tavrin::key::pillPosition, "  -2", true, -2, -2.0f, "  -2" },
        { tavrin::key::pillPosition, 2.9, true, 2, 2.9f, "2.9" },
        { tavrin::key::xInset, "20.5", true, 20, 20.5f, "20.5" },
        { tavrin::key::xInset, true, true, 1, 1.0f, "1" },
        { tavrin::key::textColor, "#FF0000", false, 0, 0.0f, "#FF0000" },
        { tavrin::key::textColor, 5, true, 5, 5.0f, "5" },
        { tavrin::key::textColor, 1.5, true, 1, 1.5f, "1.5" },
        { tavrin::key::dateFormat, "yyyy-MM-dd", true, 0, 0.0f, "yyyy-MM-dd" }, // a leading "y" reads as yes
        { tavrin::key::notificationDuration, "soon", false, 0, 0.0f, "soon" },
        // A key the table does not know reads what is stored.
        { "someOtherKey", 3, true, 3, 3.0f, "3" },
    };
    for (const auto& c : cases) {
        // The trace uses the stored value's text, or "?" for a value that has none.
        SCOPED_TRACE(std::string(c.key) + " stored as " + c.stored.stringValue().value_or("?"));
        store({ { std::string(c.key), c.stored } });
        EXPECT_EQ(tavrin::readBool(c.key), c.asBool);
        EXPECT_EQ(tavrin::readInt(c.key), c.asInt);
        EXPECT_FLOAT_EQ(tavrin::readFloat(c.key), c.asFloat);
        EXPECT_EQ(tavrin::readString(c.key), c.asString);
    }
}

TEST_F(Settings, ValuesWithoutAConversionReadAsTheDefault)
{
    // None of these kinds converts to bool, number or text. Each key therefore reads its default,
    // so enable stays true even though the stored array holds false.
    const Value unconvertible[] = { Value(Array { Value(false) }), Value(Dictionary { { "enable", false } }),
        Value::data({ 0, 1 }), Value::date(0) };
    for (const auto& stored : unconvertible) {
        store({ { "enable", stored }, { "xInset", stored }, { "textColor", stored }, { "dateFormat", stored } });
        EXPECT_TRUE(tavrin::readBool(tavrin::key::enable));
        EXPECT_FLOAT_EQ(tavrin::readFloat(tavrin::key::xInset), 18.667f);
        EXPECT_EQ(tavrin::readString(tavrin::key::textColor), "#FFFFFF");
        EXPECT_EQ(tavrin::readString(tavrin::key::dateFormat), std::nullopt);
    }
}

TEST_F(Settings, EveryReadSeesTheFileAsItIsNow)
{
    store({ { "pillPosition", 1 } });
    // Takes one snapshot of the file for the settingFrom checks below.
    Dictionary once = tavrin::readSettingsDictionary();
    EXPECT_EQ(tavrin::readInt(tavrin::key::pillPosition), 1);
    store({ { "pillPosition", 2 } });
    EXPECT_EQ(tavrin::readInt(tavrin::key::pillPosition), 2);
    // A reader that read once keeps what it read.
    EXPECT_EQ(tavrin::settingFrom(once, tavrin::key::pillPosition).intValue(), 1);
    EXPECT_FLOAT_EQ(tavrin::settingFrom(once, tavrin::key::pillScale).floatValue(), 1.0f);
    // Once the file is removed, the next read falls back to the default, 0.
    std::filesystem::remove(m_device.hostPath(tavrin::settingsPath));
    EXPECT_EQ(tavrin::readInt(tavrin::key::pillPosition), 0);
}

// Builds a one-key binary property list with libplist and returns its bytes, freeing both the
// buffer and the tree before returning.
std::string binaryPropertyList(const char* key, bool value)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, key, plist_new_bool(value));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

TEST_F(Settings, DamagedFilesGiveTheDefaults)
{
    const std::string path = m_device.hostPath(tavrin::settingsPath);
    // The dereference assumes serialization succeeds; this text is the base for the truncated and
    // huge cases.
    std::string valid = *platform::serializePropertyList(Value(Dictionary { { "enable", false }, { "pillPosition", 1 } }));
    std::string binary = binaryPropertyList("enable", false);

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Each case makes one kind of damaged or unusual file at the settings path, and every reader
    // must then give exactly the defaults.
    const Case cases[] = {
        { "empty file", [&] { m_device.writeFile(tavrin::settingsPath, ""); } },
        { "garbage", [&] { m_device.writeFile(tavrin::settingsPath, "\x01\x02not a property list\xff"); } },
        { "truncated XML", [&] { m_device.writeFile(tavrin::settingsPath, valid.substr(0, valid.size() / 2)); } },
        { "truncated binary", [&] { m_device.writeFile(tavrin::settingsPath, binary.substr(0, binary.size() - 5)); } },
        { "array at the root", [&] { platform::writePropertyList(tavrin::settingsPath, Value(Array { Value(false) })); } },
        { "string at the root", [&] { platform::writePropertyList(tavrin::settingsPath, Value("enable")); } },
        { "huge file", [&] {
             m_device.writeFile(tavrin::settingsPath, valid);
             // Pads the valid file to one byte over the size limit, so the reader must refuse it
             // by size even though it begins with valid content.
             std::filesystem::resize_file(path, platform::maximumPropertyListSize + 1);
         } },
        { "folder in its place", [&] { std::filesystem::create_directories(path); } },
        { "pipe in its place", [&] { std::filesystem::create_directories(std::filesystem::path(path).parent_path()); mkfifo(path.c_str(), 0644); } },
        { "link leaving the device", [&] {
             // The file outside holds enable = false, so following the link would show a
             // non-default value.
             std::filesystem::create_directories(std::filesystem::path(path).parent_path());
             std::string outside = m_device.root() + "-outside.plist";
             platform::writeDictionaryAtHostPath(outside, { { "enable", false } });
             std::filesystem::create_symlink(outside, path);
         } },
        { "no permission to read", [&] {
             m_device.writeFile(tavrin::settingsPath, valid);
             // Mode 0 removes every permission from the owner as well.
             chmod(path.c_str(), 0);
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case made, whether a file, folder, FIFO or link; removing a
        // link does not remove its target.
        std::filesystem::remove_all(path);
        c.make();
        // The check comes after make(), so the file is still created, but the default check is
        // skipped when running as the superuser.
        if (std::string_view(c.name) == "no permission to read" && geteuid() == 0)
            continue; // Permissions do not stop the superuser.
        expectAllDefaults();
    }
    // The link target lies beside the device root rather than inside it, so it is removed by hand.
    std::filesystem::remove(m_device.root() + "-outside.plist");

    // A sound binary file is read like an XML one.
    std::filesystem::remove_all(path);
    m_device.writeFile(tavrin::settingsPath, binary);
    // A complete binary file is read, so the stored false comes through.
    EXPECT_FALSE(tavrin::readBool(tavrin::key::enable));
}

TEST_F(Settings, ActivePillReadsTheStoredStringOrTheTimePill)
{
    // With no config file, the reader gives the time pill's identifier.
    EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.TimePill");
    storeConfig({ { "activePill", "com.hollowmere.Tavrin.DatePill" } });
    EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.DatePill");
    // Values of any kind other than string are ignored in favour of the default.
    for (const Value& wrong : { Value(1), Value(true), Value(Array { Value("com.hollowmere.Tavrin.DatePill") }) }) {
        storeConfig({ { "activePill", wrong } });
        EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.TimePill");
    }
    // A truncated XML file gives the default rather than a partial string.
    m_device.writeFile(tavrin::configPath, "<plist><dict><key>activePill</key><string>com.hol");
    EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.TimePill");
}

TEST_F(Settings, WritingTheActivePillKeepsEveryOtherKey)
{
    Dictionary other { { "activePill", "com.hollowmere.Tavrin.TimePill" }, { "note", "kept" }, { "count", 3 },
        { "nested", Dictionary { { "a", Array { Value(1), Value("b") } } } } };
    storeConfig(other);
    // Only activePill changes; the other keys, including the nested dictionary, are written back
    // as they were.
    ASSERT_TRUE(tavrin::writeActivePill("com.hollowmere.Tavrin.NetworkPill"));
    Dictionary written = platform::readDictionary(tavrin::configPath);
    other["activePill"] = "com.hollowmere.Tavrin.NetworkPill";
    EXPECT_EQ(Value(written), Value(other));
    EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.NetworkPill");

    // The pill already stored: the file is left as it is, byte for byte.
    m_device.writeFile(tavrin::configPath, "<plist version=\"1.0\">\n<dict> <key>activePill</key> <string>com.hollowmere.Tavrin.NetworkPill</string> </dict></plist>");
    std::string untouched = m_device.readFile(tavrin::configPath);
    ASSERT_TRUE(tavrin::writeActivePill("com.hollowmere.Tavrin.NetworkPill"));
    EXPECT_EQ(m_device.readFile(tavrin::configPath), untouched);

    // Without a file, the write makes one.
    std::filesystem::remove(m_device.hostPath(tavrin::configPath));
    // Without an existing file, the new file holds only the activePill key.
    ASSERT_TRUE(tavrin::writeActivePill("com.hollowmere.Tavrin.DatePill"));
    EXPECT_EQ(Value(platform::readDictionary(tavrin::configPath)), Value(Dictionary { { "activePill", "com.hollowmere.Tavrin.DatePill" } }));
}

TEST_F(Settings, AFailedConfigWriteLeavesThePreviousFileWhole)
{
    // The 200-character note makes the file too large to fit under the 64-byte limit set below.
    storeConfig({ { "activePill", "com.hollowmere.Tavrin.DatePill" }, { "note", std::string(200, 'x') } });
    std::string before = m_device.readFile(tavrin::configPath);

    // The file-size limit stops the write part way, even for the superuser.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ stops a write past the limit from killing the test process; the write fails
    // with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = tavrin::writeActivePill("com.hollowmere.Tavrin.NetworkPill");
    // The limit and the signal handler are restored at once, before any check, so a failure cannot
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(m_device.readFile(tavrin::configPath), before);
    EXPECT_EQ(tavrin::readActivePill(), "com.hollowmere.Tavrin.DatePill");
    // No half-written temporary file is left beside it.
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(m_device.hostPath(tavrin::configPath)).parent_path())) {
        (void)entry;
        ++files;
    }
    // A single entry shows that the failed write removed its temporary file.
    EXPECT_EQ(files, 1u);
}

}
