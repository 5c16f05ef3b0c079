/*
 * Implements the weather platter's controller and its root view. loadView installs a
 * WAWeatherPlatterView; viewDidLoad stacks the optional shadow, the backdrop, the header and the
 * hourly row on it; and viewDidLayoutSubviews sizes them from the root's bounds. updateViewContent
 * reads the weather source, pushes header content, then grows or shrinks the hourly columns to one
 * per forecast entry. Every controller registers itself in a process-wide list of weak references.
 * The root view reports its first entry into a window, which stamps the presentation order that
 * plattersInWindows sorts by.
 */
#include "platform/services/weather/WAWeatherPlatterViewController.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/services/weather/ConditionImages.h"
#include "platform/services/weather/WATodayHeaderView.h"
#include "platform/services/weather/WATodayHourlyForecastView.h"
#include "platform/services/weather/WeatherSource.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double rowGap = 8;
constexpr double rowMargin = 8;
constexpr long graphicsQuality = 100;

// Asks the process info on every call; viewDidLoad and backgroundView both branch on it.
bool systemIsBelow13()
{
    return !NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 });
}

// A function-local static, so the list exists before the first controller's constructor uses it.
// Its weak entries outlive their controllers until the next construction prunes them.
std::vector<rt::Weak<WAWeatherPlatterViewController>>& allPlatters()
{
    static std::vector<rt::Weak<WAWeatherPlatterViewController>> s_platters;
    return s_platters;
}

// Counts views that have entered a window; each first entry takes the next value, so orders start
// at 1.
unsigned long s_presentations = 0;

// Two digits, zero-padded: 7 gives "07" and 13 gives "13"; snprintf truncates to the 8-byte
// buffer.
std::string hourText(int hour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", hour);
    return text;
}

}

// The platter's root view tells its controller when it first enters a window.
class WAWeatherPlatterView : public UIView {
    RT_DECLARE_CLASS(WAWeatherPlatterView)
public:
    void didMoveToWindow()
    {
        // Moving out of a window also calls this, but only entering one is reported.
        if (!window())
            return;
        // The cast yields null when the view's controller is not a platter controller, and then
        // nothing is reported.
        if (auto* controller = rt::cast<WAWeatherPlatterViewController>(viewController()))
            controller->viewEnteredWindow();
    }
};

RT_DEFINE_CLASS(WAWeatherPlatterView, UIView)
{
    rt::addMethod(cls, UIView::sel_didMoveToWindow, &WAWeatherPlatterView::didMoveToWindow);
}

using Self = WAWeatherPlatterViewController;

RT_DEFINE_CLASS(WAWeatherPlatterViewController, UIViewController)
{
    rt::addMethod(cls, sel_setModel, &Self::setModel);
    rt::addMethod(cls, sel_model, &Self::model);
    rt::addMethod(cls, sel__updateViewContent, &Self::updateViewContent);
    rt::addMethod(cls, sel_backgroundView, &Self::backgroundView);
    rt::addMethod(cls, UIViewController::sel_loadView, &Self::loadView);
    rt::addMethod(cls, UIViewController::sel_viewDidLoad, &Self::viewDidLoad);
    rt::addMethod(cls, UIViewController::sel_viewDidLayoutSubviews, &Self::viewDidLayoutSubviews);
}

// Prunes entries whose controller is gone before adding this one, so the list holds only
// controllers live at this moment.
WAWeatherPlatterViewController::WAWeatherPlatterViewController()
{
    auto& platters = allPlatters();
    std::erase_if(platters, [](const auto& platter) { return !platter.get(); });
    platters.emplace_back(this);
}

WAWeatherPlatterViewController::~WAWeatherPlatterViewController() = default;

void WAWeatherPlatterViewController::setModel(WATodayAutoupdatingLocationModel* model)
{
    // Keeps a strong reference; a null model clears it, and updateViewContent then returns early.
    m_model = rt::Ref<WATodayAutoupdatingLocationModel>(model);
}

rt::Ref<UIView> WAWeatherPlatterViewController::backgroundView() const
{
    // m_backgroundView is still built below 13.0, but it is not exposed there.
    return systemIsBelow13() ? nullptr : m_backgroundView;
}

void WAWeatherPlatterViewController::loadView()
{
    auto root = create<WAWeatherPlatterView>();
    setView(root.get());
}

void WAWeatherPlatterViewController::viewDidLoad()
{
    UIView* root = view();
    // The shadow view exists only from 13.0; below it the backdrop becomes the root's first
    // subview.
    if (!systemIsBelow13()) {
        m_shadowView = create<UIView>();
        m_shadowView->setBackgroundColor(UIColor::clearColor());
        rt::send(root, UIView::sel_addSubview, m_shadowView.get());
    }
    auto settings = _UIBackdropViewSettings::settingsForStyle(_UIBackdropViewSettings::styleLight, graphicsQuality);
    auto background = _UIBackdropView::initWithSettings(settings.get());
    // The backdrop's layer is rounded and clipped, so the material takes the platter's rounded
    // shape.
    rt::send(background->layer(), CALayer::sel_setCornerRadius, cornerRadius);
    rt::send(static_cast<UIView*>(background.get()), UIView::sel_setClipsToBounds, true);
    m_backgroundView = background;
    rt::send(root, UIView::sel_addSubview, m_backgroundView.get());

    m_headerView = create<WATodayHeaderView>();
    rt::send(root, UIView::sel_addSubview, static_cast<UIView*>(m_headerView.get()));
    m_hourlyRow = create<UIView>();
    rt::send(root, UIView::sel_addSubview, m_hourlyRow.get());
    // Updates the header once so its subviews exist before the first layout, even before any
    // weather content is given.
    rt::send(static_cast<UIView*>(m_headerView.get()), WATodayHeaderView::sel__updateContent);
}

void WAWeatherPlatterViewController::viewDidLayoutSubviews()
{
    CGRect bounds = view()->bounds();
    double width = bounds.size.width;
    double height = bounds.size.height;
    if (m_shadowView)
        rt::send(m_shadowView.get(), UIView::sel_setFrame, bounds);
    rt::send(m_backgroundView.get(), UIView::sel_setFrame, bounds);
    rt::send(static_cast<UIView*>(m_headerView.get()), UIView::sel_setFrame, CGRectMake(0, 0, width, headerHeight));
    // The row starts 8 points below the 84-point header, at 92, and is inset 8 points on each
    // side. Bounds of 360×170 give a 344×70 row (170 − 92 − 8).
    double rowTop = headerHeight + rowGap;
    double rowWidth = std::max(0.0, width - 2 * rowMargin);
    rt::send(m_hourlyRow.get(), UIView::sel_setFrame, CGRectMake(rowMargin, rowTop, rowWidth, std::max(0.0, height - rowTop - rowGap)));
    double rowHeight = m_hourlyRow->bounds().size.height;
    // The row is split into equal columns: 6 forecast views in a 344-wide row are each about 57.33
    // wide.
    double column = m_hourlyViews.empty() ? 0 : rowWidth / static_cast<double>(m_hourlyViews.size());
    for (size_t i = 0; i < m_hourlyViews.size(); ++i)
        rt::send(static_cast<UIView*>(m_hourlyViews[i].get()), UIView::sel_setFrame, CGRectMake(column * static_cast<double>(i), 0, column, rowHeight));
}

void WAWeatherPlatterViewController::updateViewContent()
{
    // Calling view() loads the view if needed, so the header and row exist before they are used
    // below.
    view();
    const auto& weather = platform::weather::currentWeather();
    // With no model or no source file nothing changes, so the platter keeps what it last showed.
    if (!m_model || !weather.present)
        return;

    // Starts from the header's current content, so a missing city or temperature leaves the
    // previous values in place, while the alert always follows the source.
    auto content = m_headerView->content();
    if (const auto* city = weather.currentCity()) {
        content.locationName = city->name;
        content.conditionDescription = platform::weather::conditionDescription(city->conditionCode);
        content.conditionImage = platform::weather::conditionImage(city->conditionCode);
    }
    if (weather.temperature)
        content.temperature = platform::weather::temperatureText(*weather.temperature, weather.unit);
    content.alert = weather.alert;
    m_headerView->setContent(std::move(content));
    rt::send(static_cast<UIView*>(m_headerView.get()), WATodayHeaderView::sel__updateContent);

    // Columns are trimmed and added only at the end, so existing ones are reused in place before
    // every column gets its entry's texts.
    while (m_hourlyViews.size() > weather.hourly.size()) {
        rt::send(static_cast<UIView*>(m_hourlyViews.back().get()), UIView::sel_removeFromSuperview);
        m_hourlyViews.pop_back();
    }
    while (m_hourlyViews.size() < weather.hourly.size()) {
        auto column = create<WATodayHourlyForecastView>();
        rt::send(m_hourlyRow.get(), UIView::sel_addSubview, static_cast<UIView*>(column.get()));
        m_hourlyViews.push_back(column);
    }
    for (size_t i = 0; i < weather.hourly.size(); ++i) {
        const auto& entry = weather.hourly[i];
        m_hourlyViews[i]->setContent(hourText(entry.hour), platform::weather::temperatureText(entry.temperature, weather.unit));
    }
    // The column count may have changed, so the root lays out again.
    rt::send(view(), UIView::sel_setNeedsLayout);
}

void WAWeatherPlatterViewController::viewEnteredWindow()
{
    // Only the first entry into a window is stamped; later entries keep that order.
    if (m_presentationOrder == 0)
        m_presentationOrder = ++s_presentations;
}

namespace platform::weather {

// Skips freed, unloaded, windowless and never-presented platters, then sorts the rest by
// presentation order.
std::vector<rt::Ref<WAWeatherPlatterViewController>> plattersInWindows()
{
    std::vector<rt::Ref<WAWeatherPlatterViewController>> platters;
    for (const auto& weak : allPlatters()) {
        auto platter = weak.lock();
        if (platter && platter->isViewLoaded() && platter->view()->window() && platter->presentationOrder() != 0)
            platters.push_back(platter);
    }
    std::stable_sort(platters.begin(), platters.end(), [](const auto& a, const auto& b) { return a->presentationOrder() < b->presentationOrder(); });
    return platters;
}

}
