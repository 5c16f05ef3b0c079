#pragma once

// The conditions pill: one word or short phrase for the current weather of
// the user's local city ("Sunny", "Rain"), centred. It reads the condition
// code of the local city (or, without one, of the forecast's city) from the
// system weather framework and words it with its own table. It refreshes every
// 300 seconds, on "TavrinWeatherChangedNotificatiom", and whenever the base
// asks. With no city at all there is no code to word: the pill then keeps
// the text it shows ("Unknown" when it never had one).

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

#include <cstdint>
#include <string>

class NSTimer;
class UILabel;
class WeatherPreferences;

class TavrinConditionsModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinConditionsModuleViewController)
public:
    static inline const rt::Sel<std::string(int32_t)> sel_stringForConditonCode { "stringForConditonCode:" };

    static constexpr double refreshInterval = 300.0;

    TavrinConditionsModuleViewController();
    ~TavrinConditionsModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(sel_stringForConditonCode, stringForConditonCode);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the weather is on the lock screen's widgets too");

    rt::Object* city() const { return m_city.get(); }

private:
    rt::Ref<UIViewController> m_weatherController;
    rt::Ref<WeatherPreferences> m_prefs;
    rt::Ref<rt::Object> m_todayModel;
    rt::Ref<rt::Object> m_city;
    rt::Ref<UILabel> m_conditionsLabel;
    rt::Ref<NSTimer> m_timer;
};
