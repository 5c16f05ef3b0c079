/*
 * Weather conditions pill. init builds a centred label and, if its class exists, keeps a system
 * lock screen weather widget controller as a hidden child. It then observes the weather-changed
 * notification, starts a repeating 300-second timer and updates once, and all three of these paths
 * run updatePillData. Each update resolves the city through the weather preferences and the today
 * location model, which are both fetched lazily. The city's condition code is then worded through
 * stringForConditonCode. The label is laid out on every layout pass, sized to the height of its
 * text.
 */
#include "TavrinConditionsModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/services/weather/City.h"
#include "platform/services/weather/WATodayAutoupdatingLocationModel.h"
#include "platform/services/weather/WeatherPreferences.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <array>

namespace {

constexpr double fontSize = 9.0;
constexpr double sideMargin = 3.0;
constexpr const char* unknownCondition = "Unknown";

// The words for condition codes 0 to 47; every other code is unknown.
constexpr std::array<const char*, 48> conditionTexts {
    "Tornado", "Storms", "Hurricane", "Thunderstorm", "Lightning", "Snow", "Snow", "Snow", "Drizzle", "Drizzle",
    "Rain", "Rain", "Rain", "Snow", "Snow", "Windy", "Snow", "Hail", "Snow", "Dusty", "Fog", "Hazy", "Smoke", "Wind",
    "Wind", "Cloudy", "Cloudy", "Cloudy", "Cloudy", "Cloudy", "Cloudy", "Clear", "Sunny", "Clear", "Sunny", "Hail",
    "Sunny", "Lightning", "Lightning", "Lightning", "Rain", "Snow", "Snow", "Snow", "Cloudy", "Thunderstorm",
    "Thunderstorm", "Thunder",
};

// Creates and initialises an object of a class looked up by name at run time. It returns null when
// no class has that name or when its init returns null, so every caller must cope with absence.
rt::Ref<rt::Object> makeObjectOfClassNamed(const char* name)
{
    rt::Class* cls = rt::getClass(name);
    if (!cls)
        return nullptr;
    rt::Ref<rt::Object> object = cls->createInstance();
    if (!rt::send(object.get(), NSObject::sel_init))
        return nullptr;
    return object;
}

}

RT_DEFINE_CLASS(TavrinConditionsModuleViewController, TavrinContentModule)
{
}

TavrinConditionsModuleViewController::TavrinConditionsModuleViewController() = default;
TavrinConditionsModuleViewController::~TavrinConditionsModuleViewController() = default;

rt::Object* TavrinConditionsModuleViewController::init()
{
    // The superclass init must succeed before any view is built; otherwise init returns nullptr.
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_conditionsLabel = create<UILabel>();
    m_conditionsLabel->setTextAlignment(NSTextAlignmentCenter);
    m_conditionsLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    m_conditionsLabel->setFont(UIFont::systemFontOfSize(fontSize, UIFontWeightSemibold).get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_conditionsLabel.get()));

    // If the widget class is missing or its init fails, the cast yields null and the pill carries
    // on without the widget.
    auto widget = makeObjectOfClassNamed("WALockscreenWidgetViewController");
    m_weatherController = rt::Ref<UIViewController>(rt::cast<UIViewController>(widget.get()));
    if (m_weatherController) {
        // Containment runs in this order: the widget is added as a child, then told it moved to
        // this parent. Its view is added at alpha 0 and hidden, so it never shows inside the pill.
        rt::send(this, UIViewController::sel_addChildViewController, m_weatherController.get());
        rt::send(m_weatherController.get(), UIViewController::sel_didMoveToParentViewController, static_cast<UIViewController*>(this));
        UIView* widgetView = rt::send(m_weatherController.get(), UIViewController::sel_view);
        rt::send(widgetView, UIView::sel_setAlpha, 0.0);
        rt::send(widgetView, UIView::sel_setHidden, true);
        rt::send(view(), UIView::sel_addSubview, widgetView);
    }

    NSNotificationCenter::defaultCenter()->addObserver(this, TavrinContentModule::sel_updatePillData, std::string(TavrinNotification::weatherChanged), nullptr);
    // The repeating timer is held in m_timer and calls updatePillData every refreshInterval
    // seconds.
    m_timer = NSTimer::scheduledTimerWithTimeInterval(refreshInterval, this, TavrinContentModule::sel_updatePillData, Value(), true);
    rt::send(this, TavrinContentModule::sel_updatePillData);
    return this;
}

void TavrinConditionsModuleViewController::updatePillData()
{
    // The preferences and the today model are fetched only on the first update and reused after
    // that.
    if (!m_prefs)
        m_prefs = rt::send(rt::getClass("WeatherPreferences"), WeatherPreferences::sel_sharedPreferences);
    if (!m_todayModel)
        m_todayModel = makeObjectOfClassNamed("WATodayAutoupdatingLocationModel");

    // The local weather city from the preferences takes priority; the forecast model's city is
    // used only when that is null.
    rt::Ref<rt::Object> city = rt::send(m_prefs.get(), WeatherPreferences::sel_localWeatherCity);
    if (!city)
        city = rt::send(rt::send(m_todayModel.get(), WATodayAutoupdatingLocationModel::sel_forecastModel).get(), WAForecastModel::sel_city);
    m_city = city;
    // Auto-update is switched on and the model's preferences are set again on every update, not
    // only the first.
    rt::send(m_city.get(), City::sel_setAutoUpdate, true);
    rt::send(m_todayModel.get(), WATodayAutoupdatingLocationModel::sel_setPreferences, m_prefs.get());

    // Without a city there is no code: a send to nothing would read 0, which
    // is a tornado. The pill keeps what it shows instead.
    if (m_city) {
        // The code is worded through the selector, so whatever method is registered for
        // sel_stringForConditonCode does the wording.
        m_conditionsLabel->setText(rt::send(this, sel_stringForConditonCode, rt::send(m_city.get(), City::sel_conditionCode)));
    } else if (m_conditionsLabel->text().empty()) {
        m_conditionsLabel->setText(unknownCondition);
    }
}

std::string TavrinConditionsModuleViewController::stringForConditonCode(int32_t code)
{
    // Any code outside 0 to 47 gives "Unknown". For example, 32 gives "Sunny", while 48 or -1 give
    // "Unknown".
    if (code < 0 || code >= static_cast<int32_t>(conditionTexts.size()))
        return unknownCondition;
    return conditionTexts[static_cast<size_t>(code)];
}

void TavrinConditionsModuleViewController::setDarkModeEnabled(bool enabled)
{
    // applyPillDarkMode returns the colour that the label then takes.
    m_conditionsLabel->setTextColor(tavrin::applyPillDarkMode(this, enabled));
}

void TavrinConditionsModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    UIView* label = m_conditionsLabel.get();
    // sizeToFit supplies the text height. The frame then spans the width less 3 points on each
    // side and is centred vertically; in a 30-point-high view, a 12-point label sits at y 9.
    rt::send(label, UIView::sel_sizeToFit);
    double height = label->frame().size.height;
    rt::send(label, UIView::sel_setFrame, CGRectMake(sideMargin, frame.size.height / 2 - height / 2, frame.size.width - 2 * sideMargin, height));
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinConditionsModule, TavrinConditionsModuleViewController);
