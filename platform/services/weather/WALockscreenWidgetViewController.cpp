/*
 * Implements the lock-screen widget controller. init gives it a today model that uses the shared
 * weather preferences. updateWeather schedules fetchCompleted after fetchDuration, and
 * fetchCompleted copies the current condition image and temperature text from the weather source
 * into the fields the accessors answer.
 */
#include "platform/services/weather/WALockscreenWidgetViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/weather/ConditionImages.h"
#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/services/weather/WeatherPreferences.h"
#include "platform/services/weather/WeatherSource.h"
#include "platform/uikit/UIImage.h"

using Self = WALockscreenWidgetViewController;

RT_DEFINE_CLASS(WALockscreenWidgetViewController, UIViewController)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, sel_todayModel, &Self::todayModel);
    rt::addMethod(cls, sel_updateWeather, &Self::updateWeather);
    rt::addMethod(cls, sel__conditionsImage, &Self::conditionsImage);
    rt::addMethod(cls, sel__temperature, &Self::temperature);
}

WALockscreenWidgetViewController::WALockscreenWidgetViewController() = default;
WALockscreenWidgetViewController::~WALockscreenWidgetViewController() = default;

rt::Object* WALockscreenWidgetViewController::init()
{
    m_todayModel = create<WATodayAutoupdatingLocationModel>();
    m_todayModel->setPreferences(WeatherPreferences::sharedPreferences().get());
    return this;
}

void WALockscreenWidgetViewController::updateWeather()
{
    // The strong reference keeps the controller alive until the delayed completion has run, even
    // if its host lets go of it first.
    rt::Ref<Self> self(this);
    // Each call schedules its own completion. Two calls 0.1 s apart give two completions, each
    // reading the source as it is when it runs.
    platform::dispatch::after(fetchDuration, [self] { self->fetchCompleted(); });
}

void WALockscreenWidgetViewController::fetchCompleted()
{
    const auto& weather = platform::weather::currentWeather();
    // With no weather present, both values are kept as they were.
    if (!weather.present)
        return;
    // Image and temperature update independently, so a source with a current city but no
    // temperature changes only the image.
    if (const auto* city = weather.currentCity())
        m_conditionsImage = platform::weather::conditionImage(city->conditionCode);
    if (weather.temperature)
        m_temperature = platform::weather::temperatureText(*weather.temperature, weather.unit);
}
