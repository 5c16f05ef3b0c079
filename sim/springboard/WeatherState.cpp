/*
 * Reads every weather platter in a window into JSON, and shows or hides the lock screen's weather
 * widget. Each platter's entry gathers its header's visual effect views (whether each has an
 * effect, and its labels' colours), each hourly column's label colours and layer filter count, its
 * background's visibility and its frame in screen coordinates. Colours are [red, green, blue,
 * alpha] arrays.
 */
#include "sim/springboard/WeatherState.h"

#include "framework/TavrinWeatherPlatter.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/services/weather/LockScreenWeatherWidget.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIVisualEffectView.h"
#include "sim/springboard/ViewState.h"

namespace sim {

namespace {

using nlohmann::json;

// Where the lock screen's clock ends, as the cover sheet lays it out.
constexpr double tallScreen = 800;
constexpr double widgetTopOnTallScreens = 230;
constexpr double widgetTopOnShortScreens = 190;
constexpr double widgetMargin = 8;
constexpr double widgetHeight = 200;

json colourJson(UIColor* colour)
{
    // The components start at zero, so a missing colour reads as [0, 0, 0, 0].
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (colour)
        colour->getRed(&red, &green, &blue, &alpha);
    return json::array({ red, green, blue, alpha });
}

json platterState(WAWeatherPlatterViewController* platter)
{
    UIView* view = platter->view();
    bool below13 = !NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 });
    // Below 13 the background is the first subview of the platter's view; with no subviews it is
    // null and backgroundHidden is false.
    UIView* background = below13 ? (view->subviews().empty() ? nullptr : view->subviews().front().get()) : platter->backgroundView().get();

    json labelColours = json::array();
    json effects = json::array();
    for (const auto& subview : platter->headerView()->subviews()) {
        auto* effectView = rt::cast<UIVisualEffectView>(subview.get());
        if (!effectView)
            continue;
        // Each effect view adds true when it has an effect set and false when it has none.
        effects.push_back(effectView->effect() != nullptr);
        for (const auto& inner : effectView->contentView()->subviews()) {
            if (auto* label = rt::cast<UILabel>(inner.get()))
                labelColours.push_back(colourJson(label->textColor()));
        }
    }
    json temperatures = json::array();
    json times = json::array();
    json filters = json::array();
    for (const auto& column : platter->hourlyViews()) {
        temperatures.push_back(colourJson(column->temperatureLabel()->textColor()));
        times.push_back(colourJson(column->timeLabel()->textColor()));
        // The number of filters on both labels' layers added together: one on the temperature
        // label and none on the time label gives 1.
        filters.push_back(column->temperatureLabel()->layer()->filters().size() + column->timeLabel()->layer()->filters().size());
    }
    CGRect frame = view->superview() ? view->superview()->convertRect(view->frame(), nullptr) : view->frame();
    return {
        { "marked", rt::send(platter, TavrinWeatherPlatter::sel_tavrinView) },
        { "frame", rectJson(frame) },
        { "backgroundHidden", background && background->isHidden() },
        { "headerLabelColors", std::move(labelColours) },
        { "headerEffects", std::move(effects) },
        { "hourlyTemperatureColors", std::move(temperatures) },
        { "hourlyTimeColors", std::move(times) },
        { "hourlyFilters", std::move(filters) },
    };
}

}

json weatherPlattersState()
{
    json platters = json::array();
    for (const auto& platter : platform::weather::plattersInWindows())
        platters.push_back(platterState(platter.get()));
    return platters;
}

// False without SpringBoard, or when showing and the dashboard controller is not a view
// controller; hiding needs only SpringBoard.
bool setLockScreenWeatherWidgetShown(bool shown)
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    if (!springBoard)
        return false;
    if (!shown) {
        platform::weather::hideLockScreenWidget();
        return true;
    }
    auto* lockScreen = rt::cast<UIViewController>(springBoard->dashBoardControllerForTesting().get());
    if (!lockScreen)
        return false;
    CGRect screen = UIScreen::mainScreen()->bounds();
    // A 375 by 812 screen is at least 800 tall, so the widget's frame is (8, 230, 359, 200); a 375
    // by 667 screen gives (8, 190, 359, 200).
    double top = screen.size.height >= tallScreen ? widgetTopOnTallScreens : widgetTopOnShortScreens;
    platform::weather::showLockScreenWidget(lockScreen->view(), CGRectMake(widgetMargin, top, screen.size.width - 2 * widgetMargin, widgetHeight));
    return true;
}

}
