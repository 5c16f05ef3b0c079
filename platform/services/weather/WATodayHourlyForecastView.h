#pragma once

// One column of a weather platter's hourly forecast: the hour above, the
// temperature below. Both labels are drawn vibrant: their layers carry the
// system's colour filters, given again with the system's colours at every
// content update.

#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <string>

class WATodayHourlyForecastView : public UIView {
    RT_DECLARE_CLASS(WATodayHourlyForecastView)
public:
    static inline const rt::Sel<rt::Ref<UILabel>()> sel_temperatureLabel { "temperatureLabel" };
    static inline const rt::Sel<rt::Ref<UILabel>()> sel_timeLabel { "timeLabel" };

    // The filter every label of the forecast is drawn through.
    static inline const char* const vibrantFilter = "vibrantColorMatrix";

    rt::Object* initWithFrame(CGRect);
    rt::Ref<UILabel> temperatureLabel() const { return m_temperatureLabel; }
    rt::Ref<UILabel> timeLabel() const { return m_timeLabel; }
    // Sets both texts and the system's look, and asks for a layout pass.
    void setContent(const std::string& time, const std::string& temperature);
    void layoutSubviews();

    WATodayHourlyForecastView();
    ~WATodayHourlyForecastView() override;

private:
    rt::Ref<UILabel> m_temperatureLabel;
    rt::Ref<UILabel> m_timeLabel;
};
