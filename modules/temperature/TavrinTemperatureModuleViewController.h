#pragma once

// The temperature pill: the current condition's picture at the left and the
// temperature at the right. It fetches nothing itself: a hidden instance of
// the system's lock-screen weather widget controller is its data source, and
// the system's weather platter, fed with the same model and marked for the
// host's restyling, is its platter.

#include "framework/TavrinContentModule.h"

class UIImageView;
class UILabel;

class TavrinTemperatureModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinTemperatureModuleViewController)
public:
    // The platter's height, in points.
    static constexpr double platterHeight = 200.0;

    TavrinTemperatureModuleViewController();
    ~TavrinTemperatureModuleViewController() override;

    rt::Object* init();
    void updatePillData();
    void setDarkModeEnabled(bool enabled);
    void viewWillLayoutSubviews();
    void viewWillAppear(bool) { }
    void didBecomeActive() { }
    void didResignActive() { }
    bool canShowWhileLocked() const { return true; }
    bool hasExpandableContent() const { return true; }
    double expandedContentHeight() const { return platterHeight; }

    UILabel* temperatureLabel() const { return m_temperatureLabel.get(); }

private:
    void placeLabel();

    rt::Ref<UIViewController> m_weatherController;
    rt::Ref<UIImageView> m_conditionImageView;
    rt::Ref<UILabel> m_temperatureLabel;
};
