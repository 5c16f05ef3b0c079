#pragma once

// The user's weather preferences: the city of the device's current location
// and the unit temperatures are shown in, both as the weather source has them
// at the moment of the question.

#include "platform/runtime/NSObject.h"

class City;

class WeatherPreferences : public NSObject {
    RT_DECLARE_CLASS(WeatherPreferences)
public:
    static inline const rt::Sel<rt::Ref<WeatherPreferences>()> sel_sharedPreferences { "sharedPreferences" };
    static inline const rt::Sel<rt::Ref<City>()> sel_localWeatherCity { "localWeatherCity" };
    static inline const rt::Sel<bool()> sel_isCelsius { "isCelsius" };

    static rt::Ref<WeatherPreferences> sharedPreferences();

    // The city of the current location, or nil when the source has none.
    rt::Ref<City> localWeatherCity() const;
    bool isCelsius() const;

    WeatherPreferences() = default;
    ~WeatherPreferences() override;
};
