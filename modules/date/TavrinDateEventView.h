#pragma once

// One row of the date platter, drawn as the calendar platter draws its rows:
// the start date, a dot in the colour of the event's calendar, the title and
// the start time.

#include "modules/calendar/AgendaOutlook.h"

#include "platform/uikit/UIView.h"

class EKEvent;
class UILabel;

class TavrinDateEventView : public UIView {
    RT_DECLARE_CLASS(TavrinDateEventView)
public:
    TavrinDateEventView();
    ~TavrinDateEventView() override;

    rt::Object* init();
    // The argument is an EKEvent.
    void setEvent(rt::Object*);
    void layoutSubviews();

    UILabel* dateLabel() const { return m_views.dateLabel.get(); }
    UILabel* eventTitleLabel() const { return m_views.eventTitleLabel.get(); }
    UILabel* timeLabel() const { return m_views.timeLabel.get(); }
    UIView* colorIndicatorView() const { return m_views.colorIndicatorView.get(); }

private:
    agenda::EventRowViews m_views;
};
