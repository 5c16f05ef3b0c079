/*
 * Builds one event row of the agenda platters. init makes the three labels and a plain view used
 * as a round colour dot, and adds them to the row; setEvent: fills them from an event's start
 * date, title and calendar colour; layoutSubviews sizes the labels to their text and places date,
 * dot, title and time from left to right. RowLabels keeps the labels apart from the row class so
 * that another row can reuse them. addRowMethods ties the three selectors to this template's
 * members inside the runtime class definition.
 */
#pragma once

// One event row of the calendar and date platters: the start date, a dot in
// the colour of the event's calendar, the title and the start time. Each of
// the two bundles names its own row class after this template:
//
//   class TavrinCalendarEventView : public agenda::EventRowView<TavrinCalendarEventView> { ... };
//   RT_DEFINE_CLASS(TavrinCalendarEventView, UIView) { addRowMethods(cls); }
//
// The reminders row shares only the labels.

#include "modules/agenda/AgendaOutlook.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/runtime/NSObject.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

namespace agenda {

// The font comes as a Ref so that UIFont's factory results can be passed straight in; the label is
// handed the raw pointer while that Ref is still held.
inline rt::Ref<UILabel> makeRowLabel(UIColor* color, rt::Ref<UIFont> font, NSTextAlignment alignment)
{
    auto label = rt::make<UILabel>();
    label->setTextColor(color);
    label->setFont(font.get());
    label->setTextAlignment(alignment);
    return label;
}

// The three labels every agenda row starts with: the day in bold, the title,
// and the time a little dimmed.
struct RowLabels {
    rt::Ref<UILabel> dateLabel;
    rt::Ref<UILabel> eventTitleLabel;
    rt::Ref<UILabel> timeLabel;

    // All three use rowFontSize (12 pt); the date is full white, the title plain white and the
    // time white at timeLabelAlpha (0.7).
    void make()
    {
        dateLabel = makeRowLabel(UIColor::colorWithWhite(1.0, 1.0).get(), UIFont::boldSystemFontOfSize(rowFontSize), NSTextAlignmentCenter);
        eventTitleLabel = makeRowLabel(UIColor::whiteColor(), UIFont::systemFontOfSize(rowFontSize), NSTextAlignmentLeft);
        timeLabel = makeRowLabel(UIColor::colorWithWhite(1.0, timeLabelAlpha).get(), UIFont::systemFontOfSize(rowFontSize), NSTextAlignmentRight);
    }
    // Each label is fitted to its current text, and layoutSubviews reads the fitted widths back,
    // so the text has to be set first.
    void sizeToFit() const
    {
        for (UILabel* label : { dateLabel.get(), eventTitleLabel.get(), timeLabel.get() })
            rt::send(static_cast<UIView*>(label), UIView::sel_sizeToFit);
    }
};

template<typename Self>
class EventRowView : public UIView {
public:
    // When the superclass init fails, nullptr goes back and the labels are never made. The dot is
    // added last, so it sits above the labels.
    rt::Object* init()
    {
        if (!rt::sendSuper(this, Self::classObject(), NSObject::sel_init))
            return nullptr;
        m_labels.make();
        m_colorIndicatorView = rt::make<UIView>();
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_labels.dateLabel.get()));
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_labels.eventTitleLabel.get()));
        rt::send(this, UIView::sel_addSubview, static_cast<UIView*>(m_labels.timeLabel.get()));
        rt::send(this, UIView::sel_addSubview, m_colorIndicatorView.get());
        return this;
    }

    // The argument is an EKEvent.
    void setEvent(rt::Object* object)
    {
        auto* event = dynamic_cast<EKEvent*>(object);
        // The start date is read once and then formatted twice: by day for the date label and by
        // clock time for the time label.
        double start = rt::send(event, EKEvent::sel_startDate);
        // An event without a title shows an empty label.
        m_labels.eventTitleLabel->setText(rt::send(event, EKEvent::sel_title).value_or(""));
        auto dateFormatter = rt::make<NSDateFormatter>();
        dateFormatter->setDateStyle(NSDateFormatterMediumStyle);
        dateFormatter->setTimeStyle(NSDateFormatterNoStyle);
        m_labels.dateLabel->setText(dateFormatter->stringFromDate(start));
        auto timeFormatter = rt::make<NSDateFormatter>();
        // A 24-hour clock with seconds, so a start at 2:05 pm reads 14:05:00.
        timeFormatter->setDateFormat("HH:mm:ss");
        m_labels.timeLabel->setText(timeFormatter->stringFromDate(start));
        auto calendar = rt::send(event, EKEvent::sel_calendar);
        rt::send(m_colorIndicatorView.get(), UIView::sel_setBackgroundColor, rt::send(calendar.get(), EKCalendar::sel_uiColor).get());
    }

    void layoutSubviews()
    {
        CGRect bounds = frame();
        double width = bounds.size.width;
        double height = bounds.size.height;
        // The dot's size follows the row height. A platter 110 points high gives rows of (110 -
        // 20) / 3 = 30 points, and so a dot of (30 - 15) / 2 = 7.5.
        double dot = (height - 15) / 2;
        m_labels.sizeToFit();
        double dateWidth = m_labels.dateLabel->frame().size.width;
        double timeWidth = m_labels.timeLabel->frame().size.width;
        rt::send(static_cast<UIView*>(m_labels.dateLabel.get()), UIView::sel_setFrame, CGRectMake(0, 0, dateWidth, height));
        double dotX = dateWidth + 10;
        // The dot is centred vertically: with a height of 30 and a dot of 7.5, y = 15 - 3.75 =
        // 11.25. A corner radius of half the side makes it a circle.
        rt::send(m_colorIndicatorView.get(), UIView::sel_setFrame, CGRectMake(dotX, height / 2 - dot / 2, dot, dot));
        m_colorIndicatorView->layer()->setCornerRadius(dot / 2);
        double titleX = dotX + dot + 10;
        rt::send(static_cast<UIView*>(m_labels.eventTitleLabel.get()), UIView::sel_setFrame, CGRectMake(titleX, 0, width - timeWidth - dot - dotX, height));
        // The time label ends flush with the row's right edge.
        rt::send(static_cast<UIView*>(m_labels.timeLabel.get()), UIView::sel_setFrame, CGRectMake(width - timeWidth, 0, timeWidth, height));
    }

    UILabel* dateLabel() const { return m_labels.dateLabel.get(); }
    UILabel* eventTitleLabel() const { return m_labels.eventTitleLabel.get(); }
    UILabel* timeLabel() const { return m_labels.timeLabel.get(); }
    UIView* colorIndicatorView() const { return m_colorIndicatorView.get(); }

protected:
    // For the body of the row class's RT_DEFINE_CLASS.
    static void addRowMethods(rt::Class* cls)
    {
        // The selectors are bound to EventRowView's own members, not to any of the same name that
        // Self declares.
        rt::addMethod(cls, NSObject::sel_init, &EventRowView::init);
        rt::addMethod(cls, sel_setEvent, &EventRowView::setEvent);
        rt::addMethod(cls, UIView::sel_layoutSubviews, &EventRowView::layoutSubviews);
    }

private:
    RowLabels m_labels;
    rt::Ref<UIView> m_colorIndicatorView;
};

}
