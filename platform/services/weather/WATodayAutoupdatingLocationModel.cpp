/*
 * Implements the today model and its forecast model. The today model makes one forecast model in
 * init and holds whatever preferences its owner sets. The forecast model answers a new City for
 * the source's forecast city on each call.
 */
#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"

#include "platform/services/weather/City.h"
#include "platform/services/weather/WeatherPreferences.h"
#include "platform/services/weather/WeatherSource.h"

RT_DEFINE_CLASS(WAForecastModel, NSObject)
{
    rt::addMethod(cls, sel_city, &WAForecastModel::city);
}

WAForecastModel::~WAForecastModel() = default;

rt::Ref<City> WAForecastModel::city() const
{
    const auto& weather = platform::weather::currentWeather();
    if (!weather.present || !weather.forecastCity)
        return nullptr;
    // A new City is made on each call, seeded with the current code. That City then reads the
    // source itself, so its later answers follow the source.
    return City::cityWithRole(City::Role::Forecast, weather.forecastCity->name, weather.forecastCity->conditionCode);
}

RT_DEFINE_CLASS(WATodayAutoupdatingLocationModel, NSObject)
{
    rt::addMethod(cls, NSObject::sel_init, &WATodayAutoupdatingLocationModel::init);
    rt::addMethod(cls, sel_forecastModel, &WATodayAutoupdatingLocationModel::forecastModel);
    rt::addMethod(cls, sel_preferences, &WATodayAutoupdatingLocationModel::preferences);
    rt::addMethod(cls, sel_setPreferences, &WATodayAutoupdatingLocationModel::setPreferences);
}

WATodayAutoupdatingLocationModel::~WATodayAutoupdatingLocationModel() = default;

rt::Object* WATodayAutoupdatingLocationModel::init()
{
    // The forecast model is made once here, so forecastModel answers the same object for the
    // model's whole life. Preferences stay nil until setPreferences is called.
    m_forecastModel = create<WAForecastModel>();
    return this;
}
