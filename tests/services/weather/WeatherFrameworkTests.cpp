/*
 * Tests the weather layer: temperature text, preferences and city objects that read a
 * property-list source file, widget and platter controllers that show its values, and condition
 * images. The fixture clears the shared weather source and creates the source file's folder under
 * a temporary device root. It also puts the main run loop on a manual clock and sets the OS
 * version to 14.0. Tests rewrite, corrupt or remove the source between questions and step the
 * clock with advance() to run deferred work. Platter tests build a lock-screen widget controller,
 * hand its today model to a platter, and attach the platter's view to one shared window.
 */
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/weather/City.h"
#include "platform/services/weather/ConditionImages.h"
#include "platform/services/weather/LockScreenWeatherWidget.h"
#include "platform/services/weather/WALockscreenWidgetViewController.h"
#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/services/weather/WATodayHeaderView.h"
#include "platform/services/weather/WATodayHourlyForecastView.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/services/weather/WeatherPreferences.h"
#include "platform/services/weather/WeatherSource.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/_UIBackdropView.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::weather;
using tavrin::test::TemporaryDeviceRoot;

// One city as the source stores it: a dictionary with a name and a numeric conditionCode.
Dictionary city(const char* name, int code)
{
    return Dictionary { { "name", Value(name) }, { "conditionCode", Value(code) } };
}

// A complete, valid source: local city Cupertino with code 32, 20.0 degrees in unit "C", and one
// hourly entry for hour 10 at 21.0. Tests copy it and change single keys to drive each case.
Dictionary cupertino()
{
    return Dictionary {
        { "localCity", Value(city("Cupertino", 32)) },
        { "temperature", Value(20.0) },
        { "unit", Value("C") },
        { "hourly", Value(Array { Value(Dictionary { { "hour", Value(10) }, { "temperature", Value(21.0) } }) }) },
    };
}

class WeatherFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the shared weather state so that values last read in an earlier test cannot stand
        // in for missing or bad data in this one.
        resetWeatherSource();
        // The source is written through host paths, so its parent folder must exist before the
        // first write.
        std::filesystem::create_directories(std::filesystem::path(m_root.hostPath(sourcePath)).parent_path());
        // On the manual clock, time moves only through advance(), so delayed work such as the
        // widget's half-second fetch fires at exact, repeatable steps.
        NSRunLoop::mainRunLoop()->useManualClock(1'700'000'000);
        platform::setOperatingSystemVersion("14.0");
    }

    // A failed write fails the test at once rather than leaving the previous source in place
    // unnoticed.
    void writeSource(const Dictionary& source) { ASSERT_TRUE(platform::writeDictionary(sourcePath, source)); }
    // Writes bytes without encoding them, to feed half-written or corrupt files that
    // writeDictionary could not produce.
    void writeRaw(std::string_view bytes) { m_root.writeFile(sourcePath, bytes); }
    void removeSource() { std::filesystem::remove(m_root.hostPath(sourcePath)); }
    void advance(double seconds) { NSRunLoop::mainRunLoop()->advance(seconds); }

    TemporaryDeviceRoot m_root;
};

TEST(WeatherTemperatureText, RoundsHalfAwayFromZeroInTheUsersUnit)
{
    struct Case {
        double celsius;
        TemperatureUnit unit;
        const char* text;
    };
    // Each case converts first, then rounds: 20 °C is 20 × 9/5 + 32 = 68 °F, and -0.4 rounds to
    // zero and prints without a minus sign.
    const Case cases[] = {
        { 22.4, TemperatureUnit::Celsius, "22°" },
        { 22.5, TemperatureUnit::Celsius, "23°" },
        { -2.5, TemperatureUnit::Celsius, "-3°" },
        { -2.4, TemperatureUnit::Celsius, "-2°" },
        { -0.4, TemperatureUnit::Celsius, "0°" },
        { 20.0, TemperatureUnit::Fahrenheit, "68°" },
        { -40.0, TemperatureUnit::Fahrenheit, "-40°" },
        // -17.5 °C is 0.5 °F: a half, away from zero.
        { -17.5, TemperatureUnit::Fahrenheit, "1°" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(temperatureText(c.celsius, c.unit), c.text) << c.celsius;
}

TEST_F(WeatherFrameworkTest, CitiesAndUnitReadTheSourceAtEachQuestion)
{
    writeSource(cupertino());
    auto prefs = WeatherPreferences::sharedPreferences();
    auto local = prefs->localWeatherCity();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->name(), "Cupertino");
    EXPECT_EQ(rt::send(local.get(), City::sel_conditionCode), 32);
    EXPECT_TRUE(prefs->isCelsius());

    // The model is made while the source has no forecastCity, so its forecast model starts without
    // a city.
    auto model = create<WATodayAutoupdatingLocationModel>();
    EXPECT_FALSE(model->forecastModel()->city());

    auto source = cupertino();
    source["localCity"] = Value(city("Cupertino", 11));
    source["forecastCity"] = Value(city("Oslo", 16));
    source["unit"] = Value("F");
    writeSource(source);
    // The city object already handed out answers with the code as it is now.
    EXPECT_EQ(rt::send(local.get(), City::sel_conditionCode), 11);
    EXPECT_FALSE(prefs->isCelsius());
    auto forecast = model->forecastModel()->city();
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->name(), "Oslo");
    EXPECT_EQ(forecast->conditionCode(), 16);

    // With the file gone, every question finds no city, while the city object handed out before
    // keeps its last code.
    removeSource();
    EXPECT_FALSE(prefs->localWeatherCity());
    EXPECT_FALSE(model->forecastModel()->city());
    // A city that left the source keeps what it last knew; it never reads 0.
    EXPECT_EQ(local->conditionCode(), 11);
}

TEST_F(WeatherFrameworkTest, BadDataNeverReplacesGoodData)
{
    writeSource(cupertino());
    ASSERT_EQ(currentWeather().temperature, 20.0);

    // Half-written and corrupt files: everything stays as last read.
    for (const char* bytes : { "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>temperature</key><real>3", "\x01\x02garbage", "" }) {
        writeRaw(bytes);
        const auto& weather = currentWeather();
        EXPECT_TRUE(weather.present);
        EXPECT_EQ(weather.temperature, 20.0);
        ASSERT_TRUE(weather.localCity);
        EXPECT_EQ(weather.localCity->conditionCode, 32);
    }

    // A value of the wrong kind keeps that value; the good ones beside it are taken.
    auto source = cupertino();
    source["temperature"] = Value("warm");
    source["localCity"] = Value(city("Cupertino", 26));
    // Hour 25 is not a valid hour, so that entry is not taken and the hourly list keeps its
    // earlier single entry for hour 10.
    source["hourly"] = Value(Array { Value(Dictionary { { "hour", Value(25) }, { "temperature", Value(1.0) } }) });
    writeSource(source);
    EXPECT_EQ(currentWeather().temperature, 20.0);
    EXPECT_EQ(currentWeather().localCity->conditionCode, 26);
    EXPECT_EQ(currentWeather().hourly.size(), 1u);
    EXPECT_EQ(currentWeather().hourly[0].hour, 10);

    // Codes beyond 32 bits are kept at the ends of the range.
    Dictionary huge = city("Cupertino", 0);
    // 2^40 is 1,099,511,627,776, beyond a 32-bit int, so it is clamped to 2,147,483,647.
    huge["conditionCode"] = Value(static_cast<long long>(1) << 40);
    source["localCity"] = Value(huge);
    writeSource(source);
    EXPECT_EQ(currentWeather().localCity->conditionCode, 2147483647);
}

TEST_F(WeatherFrameworkTest, WidgetFetchCompletesHalfASecondAfterTheCallNeverInsideIt)
{
    writeSource(cupertino());
    auto widget = create<WALockscreenWidgetViewController>();
    EXPECT_EQ(widget->temperature(), "");
    EXPECT_FALSE(widget->conditionsImage());

    // Sent as a selector, as callers outside the framework would send it; the temperature must
    // still be empty when the call returns.
    rt::send(widget.get(), WALockscreenWidgetViewController::sel_updateWeather);
    EXPECT_EQ(widget->temperature(), "");
    // 0.499 s plus 0.001 s reaches exactly the half second at which the fetch completes.
    advance(0.499);
    EXPECT_EQ(widget->temperature(), "");
    advance(0.001);
    EXPECT_EQ(widget->temperature(), "20°");
    ASSERT_TRUE(widget->conditionsImage());
    EXPECT_EQ(widget->conditionsImage()->name(), "condition-32");

    // Without a local city the forecast city's condition shows.
    auto source = cupertino();
    // With no local city, the widget takes the forecast city's code 5; -2.5 rounds away from zero
    // to "-3°".
    source.erase("localCity");
    source["forecastCity"] = Value(city("Oslo", 5));
    source["temperature"] = Value(-2.5);
    writeSource(source);
    widget->updateWeather();
    advance(0.5);
    EXPECT_EQ(widget->temperature(), "-3°");
    EXPECT_EQ(widget->conditionsImage()->name(), "condition-5");

    // No source, no cities, no temperature: the last fetched values stay.
    for (int step = 0; step < 2; ++step) {
        if (step == 0)
            removeSource();
        else
            writeSource({ { "unit", Value("C") } });
        widget->updateWeather();
        advance(0.5);
        EXPECT_EQ(widget->temperature(), "-3°");
        EXPECT_EQ(widget->conditionsImage()->name(), "condition-5");
    }
}

TEST(WeatherConditionImages, EveryCodeHasANamedTemplateImage)
{
    // Covers a negative code, zero, ordinary codes and large codes. Each must still give an image
    // named after its number.
    for (int code : { -1, 0, 15, 32, 47, 48, 3200 }) {
        auto image = conditionImage(code);
        ASSERT_TRUE(image) << code;
        EXPECT_EQ(image->name(), "condition-" + std::to_string(code));
        EXPECT_TRUE(image->isTemplate());
        EXPECT_GT(image->size().width, 0);
    }
    // Distinct known codes draw differently, while 48 and 3200 draw the same picture.
    EXPECT_NE(conditionImage(32)->renderImage(), conditionImage(31)->renderImage());
    EXPECT_EQ(conditionImage(48)->renderImage(), conditionImage(3200)->renderImage());
}

class WeatherPlatterTest : public WeatherFrameworkTest {
protected:
    rt::Ref<WAWeatherPlatterViewController> makePlatter()
    {
        // The fixture keeps the most recent widget, whose today model the platter is given; a
        // second makePlatter call replaces it.
        m_widget = create<WALockscreenWidgetViewController>();
        auto platter = create<WAWeatherPlatterViewController>();
        platter->setModel(m_widget->todayModel().get());
        return platter;
    }

    void show(UIViewController* platter)
    {
        // The window is created once, at a phone-sized 390 × 844, and every later platter joins
        // the same window.
        if (!m_window) {
            m_window = rt::make<UIWindow>();
            rt::send(m_window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
            m_window->makeKeyAndVisible();
        }
        rt::send(m_window.get(), UIView::sel_addSubview, platter->view());
        rt::send(platter->view(), UIView::sel_setFrame, CGRectMake(8, 38, 374, 200));
        // Runs whatever the main run loop has due now, without moving the clock, so work queued by
        // adding the view happens before the test looks.
        advance(0);
    }

    rt::Ref<WALockscreenWidgetViewController> m_widget;
    rt::Ref<UIWindow> m_window;
};

TEST_F(WeatherPlatterTest, BackgroundDiffersBetweenTheTwoGenerations)
{
    for (const char* os : { "12.5", "13.0" }) {
        platform::setOperatingSystemVersion(os);
        auto platter = makePlatter();
        const auto& subviews = platter->view()->subviews();
        ASSERT_GE(subviews.size(), 3u);
        // Under 12.5 there is no background view and the first subview is a backdrop. Later
        // versions put the background view second, above another first subview.
        if (std::string(os) == "12.5") {
            EXPECT_FALSE(platter->backgroundView()) << os;
            EXPECT_TRUE(rt::cast<_UIBackdropView>(subviews[0].get())) << os;
        } else {
            ASSERT_TRUE(platter->backgroundView());
            EXPECT_NE(subviews[0].get(), platter->backgroundView().get());
            EXPECT_EQ(subviews[1].get(), platter->backgroundView().get());
        }
    }
}

TEST_F(WeatherPlatterTest, ContentFollowsTheSourceAtEachUpdate)
{
    writeSource(cupertino());
    auto platter = makePlatter();
    show(platter.get());
    platter->updateViewContent();
    advance(0);
    auto* header = platter->headerView();
    EXPECT_EQ(header->content().locationName, "Cupertino");
    EXPECT_EQ(header->content().conditionDescription, "Sunny");
    EXPECT_EQ(header->content().temperature, "20°");
    EXPECT_FALSE(header->alertLabel());
    ASSERT_EQ(platter->hourlyViews().size(), 1u);
    auto* column = platter->hourlyViews()[0].get();
    EXPECT_EQ(column->timeLabel()->text(), "10");
    EXPECT_EQ(column->temperatureLabel()->text(), "21°");
    // The hourly temperature label's layer carries exactly one filter, the vibrant one.
    EXPECT_EQ(column->temperatureLabel()->layer()->filters(), std::vector<std::string> { WATodayHourlyForecastView::vibrantFilter });

    // An alert gets a label of its own at the next content update, and loses it after.
    auto source = cupertino();
    source["alert"] = Value("Heat advisory");
    // Three equal entries, so the hourly column count can be seen to change from 1 to 3.
    source["hourly"] = Value(Array(3, Value(Dictionary { { "hour", Value(9) }, { "temperature", Value(30.0) } })));
    writeSource(source);
    // Writing the source alone changes nothing shown; the alert appears only at the next
    // updateViewContent.
    EXPECT_FALSE(header->alertLabel());
    platter->updateViewContent();
    ASSERT_TRUE(header->alertLabel());
    EXPECT_EQ(header->alertLabel()->text(), "Heat advisory");
    EXPECT_EQ(platter->hourlyViews().size(), 3u);
    writeSource(cupertino());
    platter->updateViewContent();
    EXPECT_FALSE(header->alertLabel());

    // Without a source the platter keeps what it shows.
    removeSource();
    platter->updateViewContent();
    EXPECT_EQ(header->content().temperature, "20°");
    EXPECT_EQ(platter->hourlyViews().size(), 1u);
}

TEST_F(WeatherPlatterTest, PlattersInWindowsAreListedInTheOrderTheyFirstShowed)
{
    writeSource(cupertino());
    auto first = makePlatter();
    auto second = makePlatter();
    EXPECT_TRUE(plattersInWindows().empty());
    show(second.get());
    show(first.get());
    auto listed = plattersInWindows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].get(), second.get());
    EXPECT_EQ(listed[1].get(), first.get());

    // Re-showing a platter that was already listed keeps its first place; removing one from its
    // window drops it from the list.
    rt::send(second->view(), UIView::sel_removeFromSuperview);
    show(second.get());
    listed = plattersInWindows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].get(), second.get());
    rt::send(first->view(), UIView::sel_removeFromSuperview);
    EXPECT_EQ(plattersInWindows().size(), 1u);
}

}

namespace {

TEST_F(WeatherPlatterTest, LockScreenWidgetStaysInItsViewUntilTakenAway)
{
    writeSource(cupertino());
    auto lockScreen = create<UIView>();
    show(makePlatter().get());
    rt::send(m_window.get(), UIView::sel_addSubview, lockScreen.get());
    // Hiding the lock-screen view does not take it out of the window, so the widget placed in it
    // still counts as in a window.
    lockScreen->setHidden(true);
    platform::weather::showLockScreenWidget(lockScreen.get(), CGRectMake(8, 230, 374, 200));
    auto* widget = platform::weather::lockScreenWidgetPlatter();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->view()->superview(), lockScreen.get());
    EXPECT_EQ(widget->view()->frame(), CGRectMake(8, 230, 374, 200));
    EXPECT_EQ(widget->headerView()->content().locationName, "Cupertino");
    // Listed while its view is in a window, even a hidden one, after the platters shown before it.
    auto listed = plattersInWindows();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().get(), widget);

    platform::weather::hideLockScreenWidget();
    EXPECT_FALSE(widget->view()->superview());
    listed = plattersInWindows();
    // After hiding, the widget is no longer the last platter listed, or nothing is listed at all.
    EXPECT_TRUE(listed.empty() || listed.back().get() != widget);
}

}
