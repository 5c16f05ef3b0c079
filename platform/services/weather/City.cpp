/*
 * Registers City's selectors and answers a city's condition from the weather source, falling back
 * on the code cached in the object.
 */
#include "platform/services/weather/City.h"

#include "platform/services/weather/WeatherSource.h"

RT_DEFINE_CLASS(City, NSObject)
{
    // A lambda is used because the selector answers std::string by value, while name() returns a
    // reference.
    rt::addMethod(cls, sel_name, [](rt::Object* self, rt::SEL) { return static_cast<City*>(self)->name(); });
    rt::addMethod(cls, sel_conditionCode, &City::conditionCode);
    rt::addMethod(cls, sel_autoUpdate, &City::autoUpdate);
    rt::addMethod(cls, sel_setAutoUpdate, &City::setAutoUpdate);
}

City::~City() = default;

rt::Ref<City> City::cityWithRole(Role role, std::string name, int conditionCode)
{
    auto city = create<City>();
    city->m_role = role;
    city->m_name = std::move(name);
    city->m_conditionCode = conditionCode;
    return city;
}

int City::conditionCode() const
{
    const auto& weather = platform::weather::currentWeather();
    const auto& city = m_role == Role::Local ? weather.localCity : weather.forecastCity;
    // Each code found is cached, so after the city leaves the source the last one stays. Before
    // any code is found, the one given to cityWithRole answers.
    if (weather.present && city)
        m_conditionCode = city->conditionCode;
    return m_conditionCode;
}
