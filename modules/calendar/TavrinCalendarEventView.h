#pragma once

// One row of the calendar platter: the start date, a dot in the colour of
// the event's calendar, the title and the start time.

#include "AgendaOutlook.h"

#include "platform/uikit/UIView.h"

class EKEvent;
class UILabel;

class TavrinCalendarEventView : public UIView {
    RT_DECLARE_CLASS(TavrinCalendarEventView)
public:
    TavrinCalendarEventView();
    ~TavrinCalendarEventView() override;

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
