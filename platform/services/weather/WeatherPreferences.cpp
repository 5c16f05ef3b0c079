/*
 * Exposes the weather source's local city and temperature unit through one shared object reachable
 * by runtime selectors. Each call is answered from the source as currentWeather returns it at that
 * moment.
 */
#include "platform/services/weather/WeatherPreferences.h"

#include "platform/services/weather/City.h"
#include "platform/services/weather/WeatherSource.h"

RT_DEFINE_CLASS(WeatherPreferences, NSObject)
{
    // Registered on the metaclass, so a class-level send of sharedPreferences reaches it.
    rt::addMethod(meta, sel_sharedPreferences, [](rt::Object*, rt::SEL) { return WeatherPreferences::sharedPreferences(); });
    rt::addMethod(cls, sel_localWeatherCity, &WeatherPreferences::localWeatherCity);
    rt::addMethod(cls, sel_isCelsius, &WeatherPreferences::isCelsius);
}

WeatherPreferences::~WeatherPreferences() = default;

rt::Ref<WeatherPreferences> WeatherPreferences::sharedPreferences()
{
    // Created on the first call and kept for the rest of the process.
    static rt::Ref<WeatherPreferences> s_shared = create<WeatherPreferences>();
    return s_shared;
}

rt::Ref<City> WeatherPreferences::localWeatherCity() const
{
    const auto& weather = platform::weather::currentWeather();
    // Nil while the source file is missing, even if a local city was read earlier.
    if (!weather.present || !weather.localCity)
        return nullptr;
    return City::cityWithRole(City::Role::Local, weather.localCity->name, weather.localCity->conditionCode);
}

bool WeatherPreferences::isCelsius() const
{
    // The unit is not checked against present, so with the file missing it reports the last unit
    // read, or Celsius if none was.
    return platform::weather::currentWeather().unit == platform::weather::TemperatureUnit::Celsius;
}
