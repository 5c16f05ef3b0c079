/*
 * Tests the two weather modules loaded from their bundles: how the conditions pill words codes,
 * refreshes and lays out; how the temperature pill fetches, lays out and colours; and how the
 * hooks restyle weather platters. The global environment runs once before every test. It sets up a
 * temporary device root, a screen and a manual run-loop clock, loads both module bundles and
 * installs the SpringBoard hooks. makePill creates a module the way the registry does and returns
 * its pill, keeping the module alive for the process. Pills read the weather source file at
 * sourcePath, which writeSource replaces. The file and the clock are shared, so a test that
 * depends on the weather writes its own source first.
 */
#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinWeatherPlatter.h"
#include "hooks/HookTable.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/weather/WALockscreenWidgetViewController.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/services/weather/WeatherSource.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIVisualEffectView.h"
#include "platform/uikit/UIWindow.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <dlfcn.h>
#include <filesystem>
#include <limits>

namespace {

using namespace platform::weather;
using tavrin::test::TemporaryDeviceRoot;

// The selector keeps the spelling it is looked up by; it returns the words for a condition code.
const rt::Sel<std::string(int32_t)> sel_stringForConditonCode { "stringForConditonCode:" };

class WeatherEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_root = std::make_unique<TemporaryDeviceRoot>();
        // The source file's directory has to exist before writeSource can write into it.
        std::filesystem::create_directories(std::filesystem::path(m_root->hostPath(sourcePath)).parent_path());
        platform::configureScreen(390, 844, 3);
        // With a manual clock, timers fire only when advance moves time, so refresh intervals can
        // be measured exactly.
        NSRunLoop::mainRunLoop()->useManualClock(1'700'000'000);
        for (const char* name : { "TavrinTemperature", "TavrinConditions" }) {
            std::string path = std::string(TAVRIN_DEVICE_IMAGE) + "/var/LIY/Tavrin/Modules/" + name + ".bundle/" + name;
            // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with
            // dlerror's message instead of at first call.
            ASSERT_TRUE(dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) << dlerror();
        }
        tavrin::installHooks(tavrin::HookGroup::SpringBoard);
    }

private:
    // Owns the temporary device root for as long as the environment lives.
    std::unique_ptr<TemporaryDeviceRoot> m_root;
};

// Registered during static initialisation; GoogleTest owns the environment and runs its SetUp
// before the first test.
const auto* s_environment = ::testing::AddGlobalTestEnvironment(new WeatherEnvironment);

Dictionary city(const char* name, int code)
{
    return Dictionary { { "name", Value(name) }, { "conditionCode", Value(code) } };
}

// Six identical hourly entries match the six hourly columns that the platter test expects.
Dictionary source(int localCode, double temperature = 20.0)
{
    return Dictionary {
        { "localCity", Value(city("Cupertino", localCode)) },
        { "temperature", Value(temperature) },
        { "hourly", Value(Array(6, Value(Dictionary { { "hour", Value(10) }, { "temperature", Value(21.0) } }))) },
    };
}

void writeSource(const Dictionary& weather)
{
    // A failed ASSERT in a void helper ends only this helper; the calling test keeps running with
    // the failure recorded.
    ASSERT_TRUE(platform::writeDictionary(sourcePath, weather));
}

void advance(double seconds)
{
    // Moves the manual clock forward and fires whatever timers fall due.
    NSRunLoop::mainRunLoop()->advance(seconds);
}

// A fresh pill of a module, as the registry gets it.
rt::Ref<TavrinContentModule> makePill(const char* principalClass)
{
    rt::Class* cls = rt::getClass(principalClass);
    EXPECT_TRUE(cls);
    auto module = cls->createInstance();
    rt::send(module.get(), NSObject::sel_init);
    auto pill = rt::send(module.get(), TavrinContentModuleDelegate::sel_contentViewController);
    // The module keeps its pill; the test keeps the module alive with it.
    static std::vector<rt::Ref<rt::Object>> s_modules;
    s_modules.push_back(module);
    return pill;
}

// Looks only at direct subviews and returns the first label found, or null.
UILabel* firstLabel(UIView* view)
{
    for (const auto& subview : view->subviews()) {
        if (auto* label = rt::cast<UILabel>(subview.get()))
            return label;
    }
    return nullptr;
}

std::array<double, 4> rgba(UIColor* colour)
{
    // Zero-initialised, so a null colour reads as all zeros.
    std::array<double, 4> components {};
    if (colour)
        colour->getRed(&components[0], &components[1], &components[2], &components[3]);
    return components;
}

TEST(ConditionsPill, WordsEveryCodeWithItsTable)
{
    auto pill = makePill("TavrinConditionsModule");
    // One word for each of codes 0 to 47, in order. Some words repeat.
    const std::array<const char*, 48> expected {
        "Tornado", "Storms", "Hurricane", "Thunderstorm", "Lightning", "Snow", "Snow", "Snow", "Drizzle", "Drizzle",
        "Rain", "Rain", "Rain", "Snow", "Snow", "Windy", "Snow", "Hail", "Snow", "Dusty",
        "Fog", "Hazy", "Smoke", "Wind", "Wind", "Cloudy", "Cloudy", "Cloudy", "Cloudy", "Cloudy",
        "Cloudy", "Clear", "Sunny", "Clear", "Sunny", "Hail", "Sunny", "Lightning", "Lightning", "Lightning",
        "Rain", "Snow", "Snow", "Snow", "Cloudy", "Thunderstorm", "Thunderstorm", "Thunder",
    };
    for (int32_t code = 0; code < 48; ++code)
        EXPECT_EQ(rt::send(pill.get(), sel_stringForConditonCode, code), expected[static_cast<size_t>(code)]) << code;
    // Codes outside 0–47, including both int32 extremes, read as "Unknown".
    for (int32_t code : { -1, 48, 3200, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max() })
        EXPECT_EQ(rt::send(pill.get(), sel_stringForConditonCode, code), "Unknown") << code;
}

TEST(ConditionsPill, RefreshesEveryThreeHundredSecondsAndOnTheNotification)
{
    writeSource(source(32));
    auto pill = makePill("TavrinConditionsModule");
    UILabel* label = firstLabel(pill->view());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Sunny");

    // The new source is only seen at the 300-second refresh: 299.9 s still shows Sunny, and 300 s
    // shows Cloudy.
    writeSource(source(26));
    advance(299.9);
    EXPECT_EQ(label->text(), "Sunny");
    advance(0.1);
    EXPECT_EQ(label->text(), "Cloudy");

    writeSource(source(10));
    // The weatherChanged notification refreshes at once. The later 300-second refresh finds the
    // same code and keeps Rain.
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::weatherChanged, nullptr);
    EXPECT_EQ(label->text(), "Rain");
    advance(300);
    EXPECT_EQ(label->text(), "Rain");
}

TEST(ConditionsPill, WithoutACityNeverShowsATornado)
{
    // Removes the source file and resets the cached source, so the pill starts with no city at
    // all.
    std::filesystem::remove(platform::devicePath(sourcePath).value());
    resetWeatherSource();
    auto pill = makePill("TavrinConditionsModule");
    UILabel* label = firstLabel(pill->view());
    // With no city the pill shows "Unknown" rather than the word for code 0.
    EXPECT_EQ(label->text(), "Unknown");

    auto update = [&] { rt::send(pill.get(), TavrinContentModule::sel_updatePillData); };
    // Without localCity, the pill uses forecastCity's code.
    writeSource({ { "forecastCity", Value(city("Oslo", 20)) } });
    update();
    EXPECT_EQ(label->text(), "Fog");
    writeSource(source(5));
    update();
    EXPECT_EQ(label->text(), "Snow");

    // No source, no cities, a corrupt file: the last good text stays.
    std::filesystem::remove(platform::devicePath(sourcePath).value());
    update();
    EXPECT_EQ(label->text(), "Snow");
    // A dictionary with no city leaves the last text in place, just as a missing file does.
    writeSource({ { "temperature", Value(3.0) } });
    update();
    EXPECT_EQ(label->text(), "Snow");
}

TEST(ConditionsPill, LabelSpansThePillLessThreePointsEachSide)
{
    auto pill = makePill("TavrinConditionsModule");
    rt::send(pill->view(), UIView::sel_setFrame, CGRectMake(0, 0, 100, 30));
    rt::send(pill.get(), UIViewController::sel_viewWillLayoutSubviews);
    UILabel* label = firstLabel(pill->view());
    // The label's height is its fitted height with unbounded room.
    double height = label->sizeThatFits(CGSizeMake(1e6, 1e6)).height;
    CGRect frame = label->frame();
    // Inset 3 points at each side (100 − 6 = 94) and centred vertically on 15.
    EXPECT_DOUBLE_EQ(frame.origin.x, 3);
    EXPECT_DOUBLE_EQ(frame.origin.y, 15 - height / 2);
    EXPECT_DOUBLE_EQ(frame.size.width, 94);
    EXPECT_DOUBLE_EQ(frame.size.height, height);
    EXPECT_FALSE(rt::send(pill.get(), TavrinContentModule::sel_hasExpandableContent));
}

struct TemperatureParts {
    UIImageView* icon { nullptr };
    UILabel* label { nullptr };
};

// Takes the first image view and the first label among the direct subviews, each found on its own.
TemperatureParts temperatureParts(TavrinContentModule* pill)
{
    TemperatureParts parts;
    for (const auto& subview : pill->view()->subviews()) {
        if (!parts.icon)
            parts.icon = rt::cast<UIImageView>(subview.get());
        if (!parts.label)
            parts.label = rt::cast<UILabel>(subview.get());
    }
    return parts;
}

TEST(TemperaturePill, ShowsWhatTheWidgetHeldAtTheUpdate)
{
    writeSource(source(32, 20.0));
    auto pill = makePill("TavrinTemperatureModule");
    auto parts = temperatureParts(pill.get());
    ASSERT_TRUE(parts.icon && parts.label);
    auto update = [&] { rt::send(pill.get(), TavrinContentModule::sel_updatePillData); };

    // Creation fetches nothing; the first update asks, the next one shows.
    EXPECT_EQ(parts.label->text(), "");
    // The first update only asks for the weather. The answer arrives as the run loop advances and
    // appears at the next update.
    update();
    EXPECT_EQ(parts.label->text(), "");
    EXPECT_FALSE(parts.icon->image());
    advance(0.5);
    EXPECT_EQ(parts.label->text(), "");
    update();
    EXPECT_EQ(parts.label->text(), "20°");
    ASSERT_TRUE(parts.icon->image());
    EXPECT_EQ(parts.icon->image()->name(), "condition-32");
    EXPECT_TRUE(parts.icon->image()->isTemplate());

    // A temperature that is not a number keeps the last one.
    auto bad = source(26);
    bad["temperature"] = Value("hot");
    writeSource(bad);
    // The icon follows the new code 26, while the text keeps 20° because "hot" is not a number.
    update();
    advance(0.5);
    update();
    EXPECT_EQ(parts.label->text(), "20°");
    EXPECT_EQ(parts.icon->image()->name(), "condition-26");

    auto platter = pill->platterViewController();
    ASSERT_TRUE(platter);
    EXPECT_TRUE(rt::send(platter.get(), TavrinWeatherPlatter::sel_tavrinView));
    EXPECT_TRUE(rt::send(pill.get(), TavrinContentModule::sel_hasExpandableContent));
    // The pill expands into a weather platter marked as its own, 200 points tall, and may show
    // while the device is locked.
    EXPECT_EQ(rt::send(pill.get(), TavrinContentModule::sel_expandedContentHeight), 200.0);
    EXPECT_TRUE(rt::send(pill.get(), TavrinPillContainer::sel_canShowWhileLocked));
}

TEST(TemperaturePill, IconAtTheLeftLabelAtTheRight)
{
    writeSource(source(32, -3.0));
    auto pill = makePill("TavrinTemperatureModule");
    rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    advance(0.5);
    rt::send(pill->view(), UIView::sel_setFrame, CGRectMake(0, 0, 80, 30));
    rt::send(pill.get(), TavrinContentModule::sel_updatePillData);
    rt::send(pill.get(), UIViewController::sel_viewWillLayoutSubviews);
    auto parts = temperatureParts(pill.get());
    EXPECT_EQ(parts.label->text(), "-3°");
    // The icon is 26 square, 10 points in, and centred: (30 − 26) / 2 = 2.
    EXPECT_EQ(parts.icon->frame(), CGRectMake(10, 2, 26, 26));
    CGSize fitted = parts.label->sizeThatFits(CGSizeMake(1e6, 1e6));
    // The label keeps its fitted size, sits 10 points from the right edge and is centred on 15.
    EXPECT_EQ(parts.label->frame(), CGRectMake(80 - fitted.width - 10, 15 - fitted.height / 2, fitted.width, fitted.height));

    // In light mode the text is black and the icon white. In dark mode the text turns white.
    rt::send(pill.get(), TavrinContentModule::sel_setDarkModeEnabled, false);
    EXPECT_EQ(rgba(parts.label->textColor()), (std::array<double, 4> { 0, 0, 0, 1 }));
    EXPECT_EQ(rgba(parts.icon->tintColor()), (std::array<double, 4> { 1, 1, 1, 1 }));
    rt::send(pill.get(), TavrinContentModule::sel_setDarkModeEnabled, true);
    EXPECT_EQ(rgba(parts.label->textColor()), (std::array<double, 4> { 1, 1, 1, 1 }));
}

// What the hooks change, as read from a platter after a content update and a layout pass.
struct PlatterLook {
    bool backgroundHidden;
    // Text colour of each label inside the header's effect views.
    std::vector<std::array<double, 4>> headerColours;
    // Whether each header effect view still has an effect.
    std::vector<bool> headerEffects;
    std::vector<std::array<double, 4>> hourlyTemperatureColours;
    std::vector<std::array<double, 4>> hourlyTimeColours;
    // Number of layer filters on each hourly column's two labels combined.
    std::vector<size_t> hourlyFilters;
};

PlatterLook lookOf(WAWeatherPlatterViewController* platter)
{
    PlatterLook look {};
    bool below13 = !NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 });
    // Below 13.0 the background is the view's first subview; from 13.0 it is backgroundView.
    look.backgroundHidden = below13 ? platter->view()->subviews().front()->isHidden() : platter->backgroundView()->isHidden();
    for (const auto& subview : platter->headerView()->subviews()) {
        auto* effectView = rt::cast<UIVisualEffectView>(subview.get());
        if (!effectView)
            continue;
        look.headerEffects.push_back(effectView->effect() != nullptr);
        for (const auto& inner : effectView->contentView()->subviews())
            look.headerColours.push_back(rgba(rt::cast<UILabel>(inner.get())->textColor()));
    }
    for (const auto& column : platter->hourlyViews()) {
        look.hourlyTemperatureColours.push_back(rgba(column->temperatureLabel()->textColor()));
        look.hourlyTimeColours.push_back(rgba(column->timeLabel()->textColor()));
        look.hourlyFilters.push_back(column->temperatureLabel()->layer()->filters().size() + column->timeLabel()->layer()->filters().size());
    }
    return look;
}

TEST(WeatherViewHooks, RestyleOnlyMarkedPlattersOnBothGenerations)
{
    // The platters need a key, visible window to lay out in.
    rt::Ref<UIWindow> window = rt::make<UIWindow>();
    rt::send(window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
    window->makeKeyAndVisible();
    auto widget = create<WALockscreenWidgetViewController>();

    // Runs everything once for each OS version, since lookOf reads the background differently on
    // each.
    for (const char* os : { "12.5", "13.0" }) {
        SCOPED_TRACE(os);
        platform::setOperatingSystemVersion(os);
        writeSource(source(32));
        auto marked = create<WAWeatherPlatterViewController>();
        auto unmarked = create<WAWeatherPlatterViewController>();
        // Only the marked platter should be restyled by the hooks.
        rt::send(marked.get(), TavrinWeatherPlatter::sel_setTavrinView, true);
        for (auto* platter : { marked.get(), unmarked.get() }) {
            platter->setModel(widget->todayModel().get());
            rt::send(window.get(), UIView::sel_addSubview, platter->view());
            rt::send(platter->view(), UIView::sel_setFrame, CGRectMake(8, 38, 374, 200));
            rt::send(platter, WAWeatherPlatterViewController::sel__updateViewContent);
        }
        // A zero advance runs the layout passes that the restyling is read after.
        advance(0);

        using Colours = std::vector<std::array<double, 4>>;
        const std::array<double, 4> white { 1, 1, 1, 1 };
        const std::array<double, 4> halfWhite { 1, 1, 1, 0.5 };
        PlatterLook look = lookOf(marked.get());
        // Marked: background hidden, header labels white in effect views without an effect, hourly
        // temperatures white, hourly times at half alpha, and no filters.
        EXPECT_TRUE(look.backgroundHidden);
        EXPECT_EQ(look.headerColours, Colours(3, white));
        EXPECT_EQ(look.headerEffects, std::vector<bool>(3, false));
        EXPECT_EQ(look.hourlyTemperatureColours, Colours(6, white));
        EXPECT_EQ(look.hourlyTimeColours, Colours(6, halfWhite));
        EXPECT_EQ(look.hourlyFilters, std::vector<size_t>(6, 0));

        // Unmarked: background shown, effects kept, header colours with a zero red component, two
        // filters per column, and times at 0.6 alpha.
        PlatterLook system = lookOf(unmarked.get());
        EXPECT_FALSE(system.backgroundHidden);
        EXPECT_EQ(system.headerEffects, std::vector<bool>(3, true));
        for (const auto& colour : system.headerColours)
            EXPECT_EQ(colour[0], 0);
        EXPECT_EQ(system.hourlyFilters, std::vector<size_t>(6, 2));
        EXPECT_EQ(system.hourlyTimeColours[0][3], 0.6);

        // The alert's label comes at the next content update, and is white at once.
        auto alerted = source(32);
        // The alert adds a fourth header view, which must be styled at once on the marked platter.
        alerted["alert"] = Value("Flood watch");
        writeSource(alerted);
        for (auto* platter : { marked.get(), unmarked.get() })
            rt::send(platter, WAWeatherPlatterViewController::sel__updateViewContent);
        look = lookOf(marked.get());
        EXPECT_EQ(look.headerColours, Colours(4, white));
        EXPECT_EQ(look.headerEffects, std::vector<bool>(4, false));
        EXPECT_EQ(lookOf(unmarked.get()).headerEffects, std::vector<bool>(4, true));

        // Takes both platters out so the next OS version starts with an empty window.
        for (auto* platter : { marked.get(), unmarked.get() })
            rt::send(platter->view(), UIView::sel_removeFromSuperview);
    }
}

}
