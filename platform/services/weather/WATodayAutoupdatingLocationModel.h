#pragma once

// The weather model of the current location, as widgets and platters are fed
// with it. Its forecast model names the city the forecast is for, read from
// the weather source at each question.

#include "platform/runtime/NSObject.h"
#include "platform/services/weather/City.h"
#include "platform/services/weather/WeatherPreferences.h"

class WAForecastModel : public NSObject {
    RT_DECLARE_CLASS(WAForecastModel)
public:
    static inline const rt::Sel<rt::Ref<City>()> sel_city { "city" };

    // The forecast's city, or nil when the source has none.
    rt::Ref<City> city() const;

    WAForecastModel() = default;
    ~WAForecastModel() override;
};

class WATodayAutoupdatingLocationModel : public NSObject {
    RT_DECLARE_CLASS(WATodayAutoupdatingLocationModel)
public:
    static inline const rt::Sel<rt::Ref<WAForecastModel>()> sel_forecastModel { "forecastModel" };
    static inline const rt::Sel<rt::Ref<WeatherPreferences>()> sel_preferences { "preferences" };
    static inline const rt::Sel<void(WeatherPreferences*)> sel_setPreferences { "setPreferences:" };

    rt::Object* init();
    rt::Ref<WAForecastModel> forecastModel() const { return m_forecastModel; }
    rt::Ref<WeatherPreferences> preferences() const { return m_preferences; }
    void setPreferences(WeatherPreferences* preferences) { m_preferences = rt::Ref<WeatherPreferences>(preferences); }

    WATodayAutoupdatingLocationModel() = default;
    ~WATodayAutoupdatingLocationModel() override;

private:
    rt::Ref<WAForecastModel> m_forecastModel;
    rt::Ref<WeatherPreferences> m_preferences;
};
