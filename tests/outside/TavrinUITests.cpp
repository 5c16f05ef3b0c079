/*
 * Tests for the settings UI pieces: the prx value conversions, hex colour normalising, and merging
 * writes into the settings file. They also test the switch, slider, colour and group rows. The
 * SettingsRows fixture binds each row to the preference domain and key, sets its default, then
 * calls loadValue, which replaces the default with a stored value when that value converts. The
 * rows' writes are read back from the settings file directly.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/outside/TavrinUI/PRXLibColorPicker.h"
#include "platform/outside/TavrinUI/PRXPreferencesStore.h"
#include "platform/outside/TavrinUI/PRXPreferencesSwitchView.h"
#include "platform/outside/TavrinUI/PRXSectionContainerView.h"
#include "platform/outside/TavrinUI/PRXSliderView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"
#include "support/TemporaryDeviceRoot.h"
#include "uikit/UIKitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tavrin::test::TemporaryDeviceRoot;
using tavrin::test::UIKitTest;

constexpr const char* domain = "com.hollowmere.TavrinPrefs";
constexpr const char* settingsFile = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";

class SettingsRows : public UIKitTest {
protected:
    // Reads and writes the settings file directly, bypassing the rows, to arrange and check what
    // is stored.
    Dictionary stored() const { return platform::readDictionary(settingsFile); }
    void store(Dictionary values) const { platform::writeDictionary(settingsFile, values); }

    // The default goes through the setValue selector as a float, 1 for on and 0 for off, before
    // loadValue reads any stored value over it.
    rt::Ref<PRXPreferencesSwitchView> makeSwitch(const char* key, bool defaultValue)
    {
        auto row = create<PRXPreferencesSwitchView>();
        row->setIdentifier(domain);
        row->setSpecifier(key);
        rt::send(row.get(), UISlider::sel_setValue, defaultValue ? 1.0f : 0.0f);
        row->loadValue();
        return row;
    }
    // The range is set last, so the value loaded first has to survive until the range is known and
    // is only then clamped.
    rt::Ref<PRXSliderView> makeSlider(const char* key, float defaultValue, float minimum, float maximum)
    {
        auto row = create<PRXSliderView>();
        row->setIdentifier(domain);
        row->setSpecifier(key);
        row->setValue(defaultValue);
        row->loadValue();
        row->slider()->setMinimumValue(minimum);
        row->slider()->setMaximumValue(maximum);
        return row;
    }

    TemporaryDeviceRoot m_device;
};

// The product's reading rules: booleans, numbers and strings all convert,
// text that is no number included; other kinds read as nothing.
TEST(PreferencesStore, ConversionsOfStoredValues)
{
    // The expected result of each conversion; nullopt means values of that kind do not convert at
    // all.
    struct Case {
        Value stored;
        std::optional<bool> boolean;
        std::optional<int> integer;
        std::optional<float> real;
        std::optional<std::string> string;
    };
    // Worked cases: 2.5 gives the integer 2, and " -3.5" gives -3 and -3.5. "YES" is true but
    // reads as integer 0, while "x" and "" read as false and 0.
    const Case cases[] = {
        { Value(true), true, 1, 1, "1" },
        { Value(0), false, 0, 0, "0" },
        { Value(2.5), true, 2, 2.5f, "2.5" },
        { Value("1"), true, 1, 1, "1" },
        { Value(" -3.5"), true, -3, -3.5f, " -3.5" },
        { Value("YES"), true, 0, 0, "YES" },
        { Value("no"), false, 0, 0, "no" },
        { Value("x"), false, 0, 0, "x" },
        { Value(""), false, 0, 0, "" },
        { Value(Array { Value(1) }), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { Value(Dictionary { { "a", Value(1) } }), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { Value::date(0), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { Value::data({ 1 }), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        EXPECT_EQ(prx::booleanFrom(c.stored), c.boolean);
        EXPECT_EQ(prx::integerFrom(c.stored), c.integer);
        EXPECT_EQ(prx::realFrom(c.stored), c.real);
        EXPECT_EQ(prx::stringFrom(c.stored), c.string);
    }
}

TEST(PreferencesStore, ColoursParseOnlyAsNumberSignAndSixDigits)
{
    // Lower-case hex digits are upper-cased. Only a '#' followed by exactly six hex digits is
    // accepted, with no surrounding spaces.
    EXPECT_EQ(prx::normalizedHexColor("#ff8000"), "#FF8000");
    EXPECT_EQ(prx::normalizedHexColor("#FFFFFF"), "#FFFFFF");
    for (const char* bad : { "", "#", "FF8000", "#FFF", "#FF80001", "#GG8000", "red", " #FF8000" })
        EXPECT_EQ(prx::normalizedHexColor(bad), std::nullopt) << bad;
}

TEST(PreferencesStore, AChangeKeepsEveryOtherKeyAndACorruptFileIsReplaced)
{
    TemporaryDeviceRoot device;
    // The file holds every plist kind, so a write must carry dates, data and nested dictionaries
    // through unchanged.
    Dictionary before { { "enable", Value(false) }, { "xInset", Value(3.25) }, { "list", Value(Array { Value("a") }) },
        { "when", Value::date(86400) }, { "blob", Value::data({ 0, 255 }) }, { "nested", Value(Dictionary { { "n", Value(-7) } }) } };
    platform::writeDictionary(settingsFile, before);
    // The write merges: the file becomes the earlier contents plus pillPosition.
    ASSERT_TRUE(prx::writePreference(domain, "pillPosition", Value(2)));
    Dictionary after = before;
    after["pillPosition"] = Value(2);
    EXPECT_EQ(platform::readDictionary(settingsFile), after);
    // A null value removes its key only.
    ASSERT_TRUE(prx::writePreference(domain, "xInset", Value()));
    after.erase("xInset");
    EXPECT_EQ(platform::readDictionary(settingsFile), after);

    // A truncated file reads as empty. The next write therefore replaces it with only the new key,
    // and the unreadable keys are lost.
    device.writeFile(settingsFile, "<plist><dict><key>enable</key><fal");
    EXPECT_TRUE(prx::readPreferences(domain).empty());
    ASSERT_TRUE(prx::writePreference(domain, "enable", Value(true)));
    EXPECT_EQ(platform::readDictionary(settingsFile), (Dictionary { { "enable", Value(true) } }));

    // An identifier that is not a single plain name has no path, and writing to it returns false.
    for (const char* identifier : { "", "..", "../../etc/passwd", "a/b" }) {
        EXPECT_EQ(prx::preferencesPath(identifier), std::nullopt) << identifier;
        EXPECT_FALSE(prx::writePreference(identifier, "enable", Value(true))) << identifier;
    }
}

TEST_F(SettingsRows, SwitchShowsTheStoredBooleanOrItsDefaultAndStoresTaps)
{
    struct Case {
        std::optional<Value> stored;
        bool defaultValue;
        bool shown;
    };
    // Traces: "1" with a default of off shows on, and 0.0 shows off. An array or a dictionary does
    // not convert, so the default stays. "maybe" reads as off.
    const Case cases[] = {
        { std::nullopt, true, true },
        { std::nullopt, false, false },
        { Value(false), true, false },
        { Value("1"), false, true },
        { Value(0.0), true, false },
        { Value(Array {}), true, true },
        { Value("maybe"), true, false },
        { Value(Dictionary {}), true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? ::testing::PrintToString(*c.stored) : "absent");
        Dictionary values;
        if (c.stored)
            values["enable"] = *c.stored;
        store(values);
        EXPECT_EQ(makeSwitch("enable", c.defaultValue)->control()->isOn(), c.shown);
    }

    // A user change writes only its own key; the unrelated key stays in the file.
    store({ { "other", Value("kept") } });
    auto row = makeSwitch("enable", true);
    row->setOnByUser(false);
    EXPECT_EQ(stored(), (Dictionary { { "other", Value("kept") }, { "enable", Value(false) } }));
    row->setOnByUser(true);
    EXPECT_EQ(stored().at("enable"), Value(true));
}

TEST_F(SettingsRows, SliderKeepsItsValueUntilTheRangeIsSetAndClampsDrags)
{
    // The default and the stored value are given before the range.
    EXPECT_FLOAT_EQ(makeSlider("xInset", 18, 0, 50)->slider()->value(), 18);
    store({ { "xInset", Value(42.5) }, { "pillScale", Value(7) }, { "yInset", Value("wide") } });
    // The stored 42.5 replaces the default of 18 and lies inside 0 to 50.
    EXPECT_FLOAT_EQ(makeSlider("xInset", 18, 0, 50)->slider()->value(), 42.5);
    EXPECT_FLOAT_EQ(makeSlider("pillScale", 1, 0, 2)->slider()->value(), 2) << "a stored value past the range shows the end";
    EXPECT_FLOAT_EQ(makeSlider("yInset", 9, 0, 50)->slider()->value(), 0) << "text that is no number reads as 0, as the product reads it";

    auto row = makeSlider("notificationDuration", 10, 1, 25);
    // A drag to 40 is clamped to the maximum and stored as the real 25.0. A drag to 0.5 becomes
    // 1.0, and the label shows two decimals.
    row->setValueByUser(40);
    EXPECT_EQ(stored().at("notificationDuration"), Value(25.0));
    EXPECT_EQ(stored().at("xInset"), Value(42.5)) << "other keys stay";
    row->setValueByUser(0.5);
    EXPECT_EQ(stored().at("notificationDuration"), Value(1.0));
    EXPECT_EQ(row->valueLabel()->text(), "1.00");
}

TEST_F(SettingsRows, ColourShowsTheDefaultForTextThatIsNoColour)
{
    struct Case {
        std::optional<Value> stored;
        const char* shown;
    };
    // A stored number is not text, so even 16777215 falls back to the default colour.
    const Case cases[] = {
        { std::nullopt, "#FFFFFF" },
        { Value("#ff8000"), "#FF8000" },
        { Value("orange"), "#FFFFFF" },
        { Value("#FF80"), "#FFFFFF" },
        { Value(16777215), "#FFFFFF" },
    };
    for (const auto& c : cases) {
        Dictionary values;
        if (c.stored)
            values["textColor"] = *c.stored;
        store(values);
        auto row = rt::make<PRXLibColorPicker>();
        row->initWithKeyIdentifierDefault("textColor", domain, "#FFFFFF");
        EXPECT_EQ(row->hexValue(), c.shown);
    }

    store({ { "enable", Value(false) } });
    auto row = rt::make<PRXLibColorPicker>();
    row->initWithKeyIdentifierDefault("textColor", domain, "#FFFFFF");
    // Five hex digits are refused, and nothing is written.
    EXPECT_FALSE(row->chooseHexValue("#12345"));
    EXPECT_EQ(stored(), (Dictionary { { "enable", Value(false) } }));
    // The accepted colour is stored upper-cased, next to the key that was already there.
    EXPECT_TRUE(row->chooseHexValue("#00ff7f"));
    EXPECT_EQ(stored(), (Dictionary { { "enable", Value(false) }, { "textColor", Value("#00FF7F") } }));
}

TEST_F(SettingsRows, AGroupStacksItsRowsInInsertionOrder)
{
    // The group starts at zero height; its real height is known only after the rows are inserted.
    auto group = createWithFrame<PRXSectionContainerView>(CGRectMake(16, 0, 358, 0));
    auto first = makeSwitch("enable", true);
    auto second = makeSlider("xInset", 18, 0, 50);
    auto third = makeSwitch("enableLS", true);
    third->setHeight(35);
    // Insertion order decides the stacking; the third row is given a fixed height of 35.
    for (auto* row : { static_cast<PRXPreferencesSection*>(first.get()), static_cast<PRXPreferencesSection*>(second.get()), static_cast<PRXPreferencesSection*>(third.get()) })
        group->insertSection(row);
    // Sizing the frame to the content height and then laying out places each row at full width,
    // each one below the row before it.
    group->setFrame(CGRectMake(16, 0, 358, group->contentHeight()));
    group->layoutIfNeeded();
    EXPECT_EQ(group->contentHeight(), first->height() + second->height() + 35);
    EXPECT_EQ(first->frame(), CGRectMake(0, 0, 358, double(first->height())));
    EXPECT_EQ(second->frame().origin.y, double(first->height()));
    EXPECT_EQ(third->frame(), CGRectMake(0, double(first->height() + second->height()), 358, 35));
}

}
