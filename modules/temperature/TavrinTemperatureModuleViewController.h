#pragma once

// The temperature pill: the current condition's picture at the left and the
// temperature at the right. It fetches nothing itself: a hidden instance of
// the system's lock-screen weather widget controller is its data source, and
// the system's weather platter, fed with the same model and marked for the
// host's restyling, is its platter.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

class UIImageView;
class UILabel;

class TavrinTemperatureModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinTemperatureModuleViewController)
public:
    // The platter's height, in points.
    static constexpr double platterHeight = 200.0;

    TavrinTemperatureModuleViewController();
    ~TavrinTemperatureModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the weather is on the lock screen's widgets too");
    RT_METHOD(TavrinContentModule::sel_hasExpandableContent, hasExpandableContent);
    RT_METHOD(TavrinContentModule::sel_expandedContentHeight, expandedContentHeight);

    UILabel* temperatureLabel() const { return m_temperatureLabel.get(); }

private:
    void placeLabel();

    rt::Ref<UIViewController> m_weatherController;
    rt::Ref<UIImageView> m_conditionImageView;
    rt::Ref<UILabel> m_temperatureLabel;
};
