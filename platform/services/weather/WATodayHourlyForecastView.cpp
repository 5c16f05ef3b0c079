/*
 * Builds one hourly forecast column: two centred labels, the time above the temperature, whose
 * colour and layer filter are applied at init and again at every setContent. initWithFrame creates
 * and adds the labels only after the superclass init succeeds. setContent uses them unchecked, so
 * it needs an initialised view. layoutSubviews places both at fixed fractions of the column's
 * height.
 */
#include "platform/services/weather/WATodayHourlyForecastView.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr double timeAlpha = 0.6;
constexpr double temperatureAlpha = 0.85;

// Every label of the column is centred; only the size and weight of the system font differ.
rt::Ref<UILabel> makeLabel(double fontSize, double weight)
{
    auto label = create<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize, weight).get());
    label->setTextAlignment(NSTextAlignmentCenter);
    return label;
}

// Sets black text at the given alpha and replaces the layer's filters with the single vibrant
// filter.
void giveSystemLook(UILabel* label, double alpha)
{
    rt::send(label, UILabel::sel_setTextColor, UIColor::colorWithWhite(0, alpha).get());
    rt::send(label->layer(), CALayer::sel_setFilters, std::vector<std::string> { WATodayHourlyForecastView::vibrantFilter });
}

}

RT_DEFINE_CLASS(WATodayHourlyForecastView, UIView)
{
    rt::addMethod(cls, UIView::sel_initWithFrame, &WATodayHourlyForecastView::initWithFrame);
    rt::addMethod(cls, sel_temperatureLabel, &WATodayHourlyForecastView::temperatureLabel);
    rt::addMethod(cls, sel_timeLabel, &WATodayHourlyForecastView::timeLabel);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &WATodayHourlyForecastView::layoutSubviews);
}

WATodayHourlyForecastView::WATodayHourlyForecastView() = default;
WATodayHourlyForecastView::~WATodayHourlyForecastView() = default;

rt::Object* WATodayHourlyForecastView::initWithFrame(CGRect frame)
{
    // When the superclass init fails, no labels are made and null is returned.
    if (!rt::sendSuper(this, classObject(), UIView::sel_initWithFrame, frame))
        return nullptr;
    m_timeLabel = makeLabel(13, 0.23);
    m_temperatureLabel = makeLabel(15, 0.3);
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_timeLabel.get()));
    rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_temperatureLabel.get()));
    giveSystemLook(m_timeLabel.get(), timeAlpha);
    giveSystemLook(m_temperatureLabel.get(), temperatureAlpha);
    return this;
}

void WATodayHourlyForecastView::setContent(const std::string& time, const std::string& temperature)
{
    m_timeLabel->setText(time);
    m_temperatureLabel->setText(temperature);
    giveSystemLook(m_timeLabel.get(), timeAlpha);
    giveSystemLook(m_temperatureLabel.get(), temperatureAlpha);
    rt::send(this, UIView::sel_setNeedsLayout);
}

void WATodayHourlyForecastView::layoutSubviews()
{
    CGSize size = bounds().size;
    // Both labels span the full width, with tops at 15% and 55% of the height: a height of 60 puts
    // them at 9 and 33.
    rt::send(static_cast<UIView*>(m_timeLabel.get()), UIView::sel_setFrame, CGRectMake(0, size.height * 0.15, size.width, 18));
    rt::send(static_cast<UIView*>(m_temperatureLabel.get()), UIView::sel_setFrame, CGRectMake(0, size.height * 0.55, size.width, 20));
}
