/*
 * End-to-end tests of the settings pane inside the launched preferences application. The fixture
 * sets the OS version to 14.0, launches the app and shows its window. openPane pushes a new
 * TavrinRootListController and turns the run loop. The tests read the pane as JSON from the
 * settings driver: groups of rows, each with a kind, key, label and value. They act through driver
 * calls, which return an empty string when the action succeeds. Stored values are checked in the
 * settings file itself. TearDown lowers the keyboard and pops back to the root, so no state
 * carries into the next test.
 */
#include "framework/TavrinSettings.h"
#include "framework/TavrinSettingsKeys.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/outside/Preferences/PreferencesApplication.h"
#include "platform/outside/SparkAppListUI/SparkAppListTableViewController.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UINavigationController.h"
#include "prefs/TavrinRootListController.h"
#include "sim/settings/SettingsAppDriver.h"
#include "support/TemporaryDeviceRoot.h"
#include "uikit/UIKitTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;
using tavrin::test::TemporaryDeviceRoot;
using tavrin::test::UIKitTest;
namespace driver = sim::settings;

constexpr const char* settingsFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

class Pane : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // The version is set before any pane is built, because the pane chooses its rows by OS
        // version when it opens.
        platform::setOperatingSystemVersion("14.0");
        m_application = &PreferencesApplication::launch();
        m_application->window()->makeKeyAndVisible();
        turn();
    }
    void TearDown() override
    {
        // Leave the keyboard down and the stack at its root for the next test.
        driver::keyboard(false);
        // Pops without animation until nothing is left to pop, leaving only the root list.
        while (m_application->navigationController()->popViewControllerAnimated(false)) { }
        UIKitTest::TearDown();
    }

    void openPane()
    {
        auto pane = create<TavrinRootListController>();
        m_application->navigationController()->pushViewController(pane.get(), true);
        turn();
    }
    void reopenPane()
    {
        while (m_application->navigationController()->popViewControllerAnimated(false)) { }
        openPane();
    }
    // Searches every group. A null result means no row has the key, which some tests use to check
    // that a row is absent.
    static json rowFor(const std::string& key)
    {
        json pane = driver::paneState();
        for (const auto& group : pane["groups"]) {
            for (const auto& row : group["rows"]) {
                if (row["key"] == key)
                    return row;
            }
        }
        return nullptr;
    }
    // For a missing row this also yields null.
    static json valueOf(const std::string& key) { return rowFor(key)["value"]; }
    Dictionary stored() const { return platform::readDictionary(settingsFile); }

    TemporaryDeviceRoot m_device;
    PreferencesApplication* m_application { nullptr };
};

// Gathers one field from each element, so a whole column can be compared in one assertion.
std::vector<json> column(const json& rows, const char* field)
{
    std::vector<json> result;
    for (const auto& row : rows)
        result.push_back(row[field]);
    return result;
}

TEST_F(Pane, GroupsAndRowsInOrder)
{
    openPane();
    json pane = driver::paneState();
    ASSERT_TRUE(pane.is_object());
    const json& groups = pane["groups"];
    // Fifteen groups, and only three of them have a header.
    ASSERT_EQ(groups.size(), 15u);
    EXPECT_EQ(column(groups, "header"), (std::vector<json> { nullptr, "Global Settings", "Notification Pill", "Bluetooth Pill",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }));

    const json& global = groups[1]["rows"];
    EXPECT_EQ(column(global, "label"), (std::vector<json> { "Application Blacklist", "Swipe Left Gesture", "Pill Position", "Lockscreen Platters",
        "Pill X Inset (px).", "Pill Y Inset (px).", "Pill Scale.", "Dynamic Pills", "Pill Background Style", "Hide Background", "Dimming",
        "Text Color", "Hide in Landscape" }));
    EXPECT_EQ(column(global, "kind"), (std::vector<json> { "link", "selection", "selection", "switch", "slider", "slider", "slider", "switch",
        "selection", "switch", "switch", "color", "switch" }));
    EXPECT_EQ(column(groups[2]["rows"], "key"), (std::vector<json> { "enableNotifications", "notificationDuration", "tapToOpen", "hideStockBanner", "notifContent" }));
    EXPECT_EQ(column(groups[13]["rows"], "kind"), (std::vector<json> { "switch", "text" }));
    // The last group holds a single enabled button with no key and no value.
    EXPECT_EQ(groups[14]["rows"], json::parse(R"([{"kind":"button","key":null,"label":"Respring","value":null,"enabled":true}])"));

    // Every key the pane writes is one the settings file knows.
    for (const auto& group : groups) {
        for (const auto& row : group["rows"]) {
            if (row["key"].is_string()) {
                EXPECT_TRUE(tavrin::settingDefinition(row["key"].get<std::string>())) << row["key"];
            }
        }
    }
}

TEST_F(Pane, BelowOS13TheBackgroundRowsAreLeftOut)
{
    // Below 13 the backgroundStyle and hideBackground rows are dropped. The global group shrinks
    // from 13 rows to 11, and dimming moves from index 10 to index 8.
    platform::setOperatingSystemVersion("12.5.1");
    openPane();
    json global = driver::paneState()["groups"][1]["rows"];
    EXPECT_EQ(global.size(), 11u);
    EXPECT_TRUE(rowFor("backgroundStyle").is_null());
    EXPECT_TRUE(rowFor("hideBackground").is_null());
    EXPECT_EQ(global[8]["key"], "dimming");
}

TEST_F(Pane, WithoutASettingsFileEveryRowShowsThePanesDefault)
{
    openPane();
    // Collects the key and value of every keyed row across all groups, then compares them with the
    // full table of defaults.
    json values = json::object();
    json pane = driver::paneState();
    for (const auto& group : pane["groups"]) {
        for (const auto& row : group["rows"]) {
            if (row["key"].is_string())
                values[row["key"].get<std::string>()] = row["value"];
        }
    }
    EXPECT_EQ(values, json::parse(R"({
        "enable": true, "enableLS": true, "swipeGesture": 0, "pillPosition": 0, "lockscreenPlatters": true,
        "xInset": 18, "yInset": 9, "pillScale": 1, "enableDynamic": true, "backgroundStyle": 2, "hideBackground": false,
        "dimming": true, "textColor": "#FFFFFF", "hideInLandscape": false, "enableNotifications": true,
        "notificationDuration": 10, "tapToOpen": false, "hideStockBanner": true, "notifContent": 0, "enableDevices": true,
        "com.hollowmere.Tavrin.VolumePill": true, "com.hollowmere.Tavrin.BatteryPill": true, "showPercent": true,
        "com.hollowmere.Tavrin.ReminderPill": true, "outlookPeriod": 2, "com.hollowmere.Tavrin.CalendarPill": true,
        "outlookCalendarPeriod": 2, "com.hollowmere.Tavrin.TemperaturePill": true, "com.hollowmere.Tavrin.ConditionsPill": true,
        "com.hollowmere.Tavrin.NetworkPill": true, "com.hollowmere.Tavrin.MediaPill": true, "com.hollowmere.Tavrin.TimePill": true,
        "combined": false, "fullFormat": false, "leadingZero": false, "com.hollowmere.Tavrin.DatePill": true, "dateFormat": ""
    })"));
    EXPECT_FALSE(std::filesystem::exists(m_device.hostPath(settingsFile))) << "showing the pane writes nothing";
}

TEST_F(Pane, ACorruptFileShowsDefaultsAndTheNextChangeWritesANewOne)
{
    // Truncated XML, so the stored pillPosition of 2 cannot be read and the row shows its default
    // of 0.
    m_device.writeFile(settingsFile, "<?xml version=\"1.0\"?><plist><dict><key>pillPosition</key><integer>2");
    openPane();
    EXPECT_EQ(valueOf("pillPosition"), 0);
    // The first change writes a new file that holds only that key.
    ASSERT_EQ(driver::setSwitch("dimming", false), "");
    EXPECT_EQ(stored(), (Dictionary { { "dimming", Value(false) } }));
    EXPECT_EQ(driver::settingsState(), json::parse(R"({"dimming": false})"));
}

TEST_F(Pane, SelectionStoresTheIndexAndShowsNoneForAnIndexOutsideItsItems)
{
    // outlookPeriod 7 and outlookCalendarPeriod -1 lie outside the items, so those rows show null.
    // "title" reads as 0, and "1" reads as index 1.
    platform::writeDictionary(settingsFile, { { "enable", Value(false) }, { "outlookPeriod", Value(7) }, { "notifContent", Value("title") },
        { "outlookCalendarPeriod", Value(-1) }, { "swipeGesture", Value("1") } });
    openPane();
    EXPECT_EQ(valueOf("outlookPeriod"), nullptr);
    EXPECT_EQ(valueOf("outlookCalendarPeriod"), nullptr);
    EXPECT_EQ(valueOf("notifContent"), 0) << "text that is no number reads as 0";
    EXPECT_EQ(valueOf("swipeGesture"), 1);

    // Storing one index leaves the other hand-written keys in the file, including the text value.
    ASSERT_EQ(driver::setSegment("pillPosition", 2), "");
    EXPECT_EQ(stored().at("pillPosition"), Value(2));
    EXPECT_EQ(stored().at("enable"), Value(false));
    EXPECT_EQ(stored().at("notifContent"), Value("title"));
    // An index past the row's items is refused with a message.
    EXPECT_NE(driver::setSegment("pillPosition", 3), "");
    ASSERT_EQ(driver::setSegment("outlookPeriod", 0), "");
    EXPECT_EQ(stored().at("outlookPeriod"), Value(0));

    // Reopening builds a fresh pane from the file, so the stored index shows again.
    reopenPane();
    EXPECT_EQ(valueOf("pillPosition"), 2);
}

// A hand-edited file: every row shows what the product reads from it.
TEST_F(Pane, EveryRowReadsItsStoredValueAsTheProductDoes)
{
    // A hand-edited file. Each row's value is then compared with tavrin::readBool, readInt,
    // readFloat or readString, chosen by the row's kind, so the pane and the product read values
    // the same way.
    platform::writeDictionary(settingsFile, { { "backgroundStyle", Value("x") }, { "pillPosition", Value("2.9") },
        { "swipeGesture", Value(true) }, { "outlookPeriod", Value(Dictionary {}) }, { "enableLS", Value("x") },
        { "combined", Value("YES") }, { "dimming", Value(0.0) }, { "hideBackground", Value(Array { Value(true) }) },
        { "xInset", Value("wide") }, { "yInset", Value("12.5") }, { "pillScale", Value(true) }, { "dateFormat", Value(12) } });
    openPane();
    Dictionary file = stored();
    for (const auto& [key, value] : file) {
        SCOPED_TRACE(key);
        json row = rowFor(key);
        ASSERT_TRUE(row.is_object());
        // Rows of any other kind are compared as text, and an unreadable value counts as the empty
        // string.
        if (row["kind"] == "switch")
            EXPECT_EQ(row["value"], tavrin::readBool(key));
        else if (row["kind"] == "selection")
            EXPECT_EQ(row["value"], tavrin::readInt(key));
        else if (row["kind"] == "slider")
            EXPECT_FLOAT_EQ(row["value"].get<float>(), tavrin::readFloat(key));
        else
            EXPECT_EQ(row["value"], tavrin::readString(key).value_or(""));
    }
    EXPECT_EQ(valueOf("backgroundStyle"), 0) << "the pill's dark backdrop, not the row's default";
    EXPECT_EQ(valueOf("outlookPeriod"), 2) << "a kind without conversions leaves the default";
    EXPECT_EQ(valueOf("hideBackground"), false);
}

TEST_F(Pane, TextIsStoredWhenEditingEndsAndShownAgain)
{
    openPane();
    // false leaves editing open. The field shows the text and the keyboard stays up, but nothing
    // is stored yet.
    ASSERT_EQ(driver::setText("dateFormat", "EEE d", false), "");
    EXPECT_EQ(valueOf("dateFormat"), "EEE d");
    EXPECT_FALSE(stored().contains("dateFormat")) << "not stored while editing";
    EXPECT_TRUE(driver::keyboardState());

    // Return ends editing, which stores the text and lowers the keyboard.
    platform::pressReturn();
    turn();
    EXPECT_EQ(stored().at("dateFormat"), Value("EEE d"));
    EXPECT_FALSE(driver::keyboardState());

    // true ends editing at once, and an empty text is stored as an empty string rather than
    // removed.
    ASSERT_EQ(driver::setText("dateFormat", "", true), "");
    EXPECT_EQ(stored().at("dateFormat"), Value("")) << "an emptied field keeps its key";

    // Ten thousand characters go through the file and a reopen unchanged.
    std::string longText(10000, 'y');
    ASSERT_EQ(driver::setText("dateFormat", longText, true), "");
    EXPECT_EQ(stored().at("dateFormat"), Value(longText));
    reopenPane();
    EXPECT_EQ(valueOf("dateFormat"), longText);
}

TEST_F(Pane, TheKeyboardMovesThePaneUpOnceAndAStrayHideLeavesItInPlace)
{
    openPane();
    UIView* view = m_application->navigationController()->topViewController()->view();
    double rest = view->frame().origin.y;

    // Two will-show events in a row still give an offset of -300, not -600.
    driver::keyboard(true);
    driver::keyboard(true);
    EXPECT_EQ(driver::paneState()["offset"], -300);
    EXPECT_EQ(driver::paneState()["movedUp"], true);
    // The move is drawn over 0.3 s.
    advance(0.15);
    // The top edge of the presentation layer is its centre minus half its height. Halfway through,
    // it lies between rest and rest - 300.
    double halfway = view->presentation().center.y - view->bounds().size.height / 2;
    EXPECT_LT(halfway, rest);
    EXPECT_GT(halfway, rest - 300);
    advance(0.15);
    EXPECT_DOUBLE_EQ(view->presentation().center.y - view->bounds().size.height / 2, rest - 300);

    // Hiding the keyboard returns the offset to 0.
    driver::keyboard(false);
    EXPECT_EQ(driver::paneState()["offset"], 0);
    // A will-hide without a will-show before it keeps the pane where it is.
    driver::keyboard(false);
    EXPECT_EQ(driver::paneState()["offset"], 0);
    EXPECT_EQ(driver::paneState()["movedUp"], false);
    EXPECT_FALSE(TavrinRootListController::isKeyboardShowing());
}

TEST_F(Pane, BlacklistRowOpensThePickerWithABackButton)
{
    // A single-app source keeps the picker state predictable; it is cleared again at the end of
    // the test.
    SparkAppListTableViewController::setApplicationSource([] {
        return std::vector<SparkAppListApplication> { { "com.apple.camera", "Camera", nullptr } };
    });
    openPane();
    EXPECT_EQ(driver::pickerState(), nullptr);
    ASSERT_EQ(driver::tapRow("Application Blacklist"), "");
    EXPECT_EQ(driver::pickerState(), json::parse(R"({"apps": [{"bundleIdentifier": "com.apple.camera", "name": "Camera", "checked": false}]})"));
    ASSERT_EQ(driver::togglePicker("com.apple.camera"), "");
    EXPECT_EQ(driver::pickerState()["apps"][0]["checked"], true);
    // Going back pops the picker, and the pane's state can be read again.
    ASSERT_EQ(driver::back(), "");
    EXPECT_EQ(driver::pickerState(), nullptr);
    EXPECT_TRUE(driver::paneState().is_object());
    SparkAppListTableViewController::setApplicationSource({});
}

TEST_F(Pane, RespringRowPostsTheRestartNotification)
{
    openPane();
    std::vector<std::string> received;
    auto* loop = NSRunLoop::mainRunLoop();
    // The callback records the name and stops the main run loop, so the bounded wait below ends as
    // soon as the post arrives.
    auto token = platform::notify::observe("com.hollowmere.tavrin/respring", [&](const std::string& name) {
        received.push_back(name);
        loop->stop();
    });
    ASSERT_EQ(driver::tapRow("Respring"), "");
    // The post comes back through the device's notify sockets, usually while
    // the tap settles; wait for it (bounded) when it has not come yet.
    if (received.empty()) {
        // The run loop is switched to the real clock for up to 20 seconds, then returned to a
        // manual clock.
        loop->useRealClock();
        loop->runUntilDate(loop->now() + 20);
        loop->useManualClock(1'000'000.0);
    }
    // The observer is cancelled before the check, so it cannot record posts from later tests.
    platform::notify::cancel(token);
    EXPECT_EQ(received, (std::vector<std::string> { "com.hollowmere.tavrin/respring" }));
}

}
