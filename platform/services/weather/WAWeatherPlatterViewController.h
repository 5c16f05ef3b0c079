#pragma once

// The system's weather platter: a header with the current weather over a
// row of hourly forecasts, on a background of its own. It is built from a
// today model given with setModel:, and rebuilt from it at each
// _updateViewContent, which reads the weather source as it is then; while
// the source is missing, the platter keeps what it showed.
//
// The view, bottom to top: from iOS 13.0 a clear shadow view and then the
// backgroundView (a light material); below 13.0 the background is the view's
// first subview and there is no backgroundView. Then the WATodayHeaderView,
// then the row of WATodayHourlyForecastViews.

#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/services/weather/WATodayHeaderView.h"
#include "platform/services/weather/WATodayHourlyForecastView.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <vector>

class WAWeatherPlatterViewController : public UIViewController {
    RT_DECLARE_CLASS(WAWeatherPlatterViewController)
public:
    static inline const rt::Sel<void(WATodayAutoupdatingLocationModel*)> sel_setModel { "setModel:" };
    static inline const rt::Sel<rt::Ref<WATodayAutoupdatingLocationModel>()> sel_model { "model" };
    static inline const rt::Sel<void()> sel__updateViewContent { "_updateViewContent" };
    static inline const rt::Sel<rt::Ref<UIView>()> sel_backgroundView { "backgroundView" };

    static constexpr double cornerRadius = 13;
    static constexpr double headerHeight = 84;

    void setModel(WATodayAutoupdatingLocationModel* model);
    rt::Ref<WATodayAutoupdatingLocationModel> model() const { return m_model; }
    void updateViewContent();
    // Null below iOS 13.0.
    rt::Ref<UIView> backgroundView() const;

    void loadView();
    void viewDidLoad();
    void viewDidLayoutSubviews();

    WATodayHeaderView* headerView() const { return m_headerView.get(); }
    const std::vector<rt::Ref<WATodayHourlyForecastView>>& hourlyViews() const { return m_hourlyViews; }
    // 1 for the first platter whose view entered a window, 2 for the next…;
    // 0 while its view never has.
    unsigned long presentationOrder() const { return m_presentationOrder; }
    void viewEnteredWindow();

    WAWeatherPlatterViewController();
    ~WAWeatherPlatterViewController() override;

private:
    rt::Ref<WATodayAutoupdatingLocationModel> m_model;
    rt::Ref<UIView> m_shadowView;
    rt::Ref<UIView> m_backgroundView;
    rt::Ref<WATodayHeaderView> m_headerView;
    rt::Ref<UIView> m_hourlyRow;
    std::vector<rt::Ref<WATodayHourlyForecastView>> m_hourlyViews;
    unsigned long m_presentationOrder { 0 };
};

namespace platform::weather {

// Every weather platter whose view is in a window now, in the order their
// views first entered one.
std::vector<rt::Ref<WAWeatherPlatterViewController>> plattersInWindows();

}
