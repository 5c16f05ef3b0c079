#pragma once

// The lock screen's weather widget controller. Hosts such as the temperature
// pill use it as a data source: it holds a today model, and on updateWeather
// fetches the current condition image and temperature text from the weather
// source on its own schedule. The fetch completes 0.5 s of device time after
// the call, never inside it; until then, and whenever the fetch finds no
// weather, the values of the last fetch that found some stay.

#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <string>

class WALockscreenWidgetViewController : public UIViewController {
    RT_DECLARE_CLASS(WALockscreenWidgetViewController)
public:
    static inline const rt::Sel<rt::Ref<WATodayAutoupdatingLocationModel>()> sel_todayModel { "todayModel" };
    static inline const rt::Sel<void()> sel_updateWeather { "updateWeather" };
    static inline const rt::Sel<rt::Ref<UIImage>()> sel__conditionsImage { "_conditionsImage" };
    static inline const rt::Sel<std::string()> sel__temperature { "_temperature" };

    // How long a fetch takes, in seconds of device time.
    static constexpr double fetchDuration = 0.5;

    rt::Object* init();
    rt::Ref<WATodayAutoupdatingLocationModel> todayModel() const { return m_todayModel; }
    void updateWeather();
    rt::Ref<UIImage> conditionsImage() const { return m_conditionsImage; }
    // The temperature as display text in the user's unit; empty before the
    // first fetch that found one.
    std::string temperature() const { return m_temperature; }

    WALockscreenWidgetViewController();
    ~WALockscreenWidgetViewController() override;

private:
    void fetchCompleted();

    rt::Ref<WATodayAutoupdatingLocationModel> m_todayModel;
    rt::Ref<UIImage> m_conditionsImage;
    std::string m_temperature;
};
