#pragma once

// What the agenda modules share: the outlook window from now, and the event
// rows of the calendar platter, whose design the date module's platter
// repeats under its own class names. Header-only, so that each bundle keeps
// its own copy and no bundle depends on another.

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/services/eventkit/EKCalendar.h"
#include "platform/services/eventkit/EKEvent.h"
#include "platform/services/eventkit/EKEventStore.h"
#include "platform/services/eventkit/EKPredicate.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "framework/TavrinMetrics.h"
#include "framework/TavrinSettings.h"

#include <string_view>
#include <vector>

namespace agenda {

// Messages of the agenda platters and their rows, shared by the three
// bundles. A row's setEvent: takes the event or the reminder it shows.
inline const rt::Sel<void()> sel_refreshCalendar { "refreshCalendar" };
inline const rt::Sel<void()> sel_willBecomeActive { "willBecomeActive" };
inline const rt::Sel<void()> sel_willResignActive { "willResignActive" };
inline const rt::Sel<void(rt::Object*)> sel_setEvent { "setEvent:" };

// The values of "outlookPeriod" and "outlookCalendarPeriod".
enum OutlookPeriod : int {
    OutlookDay = 0,
    OutlookWeek = 1,
    OutlookMonth = 2,
};

inline constexpr int daysInWeek = 7;

// The red dot behind a pill's count.
inline rt::Ref<UIColor> countDotColor()
{
    return UIColor::colorWithRed(0.91, 0.19, 0.19, 1.0);
}
inline constexpr double countDotSize = 12.0;
inline constexpr double countFontSize = 9.0;

// Platters of the agenda modules.
inline constexpr double platterCornerRadius = tavrin::metrics::platterCornerRadius;
inline constexpr double platterBackgroundAlpha = 0.09;
inline constexpr double rowFontSize = 12.0;
inline constexpr double timeLabelAlpha = 0.7;

// The end of the window that starts now, for the period stored under the key.
// Any other value adds nothing: the window ends where it starts.
inline double outlookEnd(std::string_view key, double now)
{
    NSCalendar::DateComponents components;
    switch (tavrin::readInt(key)) {
    case OutlookDay:
        components.day = 1;
        break;
    case OutlookWeek:
        components.day = daysInWeek;
        break;
    case OutlookMonth:
        components.month = 1;
        break;
    default:
        break;
    }
    return NSCalendar::gregorianCalendar()->dateByAddingComponents(components, now);
}

// The events of the calendars that accept changes, from now to the end of
// the calendar outlook window, in the store's order.
inline std::vector<rt::Ref<EKEvent>> eventsInOutlook()
{
    double now = platform::now();
    double end = outlookEnd(tavrin::key::outlookCalendarPeriod, now);
    auto store = create<EKEventStore>();
    EKEventStore::Calendars writable;
    for (auto& calendar : rt::send(store.get(), EKEventStore::sel_calendars)) {
        if (rt::send(calendar.get(), EKCalendar::sel_allowsContentModifications))
            writable.push_back(calendar);
    }
    auto predicate = rt::send(store.get(), EKEventStore::sel_predicateForEventsWithStartDate_endDate_calendars, now, end, std::optional(std::move(writable)));
    return rt::send(store.get(), EKEventStore::sel_eventsMatchingPredicate, predicate.get());
}

inline rt::Ref<UILabel> makeRowLabel(UIColor* color, rt::Ref<UIFont> font, NSTextAlignment alignment)
{
    auto label = rt::make<UILabel>();
    label->setTextColor(color);
    label->setFont(font.get());
    label->setTextAlignment(alignment);
    return label;
}

// The views of one event row, in the order they are added.
struct EventRowViews {
    rt::Ref<UILabel> dateLabel;
    rt::Ref<UILabel> eventTitleLabel;
    rt::Ref<UILabel> timeLabel;
    rt::Ref<UIView> colorIndicatorView;
};

inline void buildEventRow(UIView* row, EventRowViews& views)
{
    views.dateLabel = makeRowLabel(UIColor::colorWithWhite(1.0, 1.0).get(), UIFont::boldSystemFontOfSize(rowFontSize), NSTextAlignmentCenter);
    views.eventTitleLabel = makeRowLabel(UIColor::whiteColor(), UIFont::systemFontOfSize(rowFontSize), NSTextAlignmentLeft);
    views.timeLabel = makeRowLabel(UIColor::colorWithWhite(1.0, timeLabelAlpha).get(), UIFont::systemFontOfSize(rowFontSize), NSTextAlignmentRight);
    views.colorIndicatorView = rt::make<UIView>();
    rt::send(row, UIView::sel_addSubview, static_cast<UIView*>(views.dateLabel.get()));
    rt::send(row, UIView::sel_addSubview, static_cast<UIView*>(views.eventTitleLabel.get()));
    rt::send(row, UIView::sel_addSubview, static_cast<UIView*>(views.timeLabel.get()));
    rt::send(row, UIView::sel_addSubview, views.colorIndicatorView.get());
}

inline void bindEventRow(EventRowViews& views, EKEvent* event)
{
    double start = rt::send(event, EKEvent::sel_startDate);
    views.eventTitleLabel->setText(rt::send(event, EKEvent::sel_title).value_or(""));
    auto dateFormatter = rt::make<NSDateFormatter>();
    dateFormatter->setDateStyle(NSDateFormatterMediumStyle);
    dateFormatter->setTimeStyle(NSDateFormatterNoStyle);
    views.dateLabel->setText(dateFormatter->stringFromDate(start));
    auto timeFormatter = rt::make<NSDateFormatter>();
    timeFormatter->setDateFormat("HH:mm:ss");
    views.timeLabel->setText(timeFormatter->stringFromDate(start));
    auto calendar = rt::send(event, EKEvent::sel_calendar);
    rt::send(views.colorIndicatorView.get(), UIView::sel_setBackgroundColor, rt::send(calendar.get(), EKCalendar::sel_uiColor).get());
}

inline void layoutEventRow(UIView* row, EventRowViews& views)
{
    CGRect bounds = row->frame();
    double width = bounds.size.width;
    double height = bounds.size.height;
    double dot = (height - 15) / 2;
    for (UILabel* label : { views.dateLabel.get(), views.eventTitleLabel.get(), views.timeLabel.get() })
        rt::send(static_cast<UIView*>(label), UIView::sel_sizeToFit);
    double dateWidth = views.dateLabel->frame().size.width;
    double timeWidth = views.timeLabel->frame().size.width;
    rt::send(static_cast<UIView*>(views.dateLabel.get()), UIView::sel_setFrame, CGRectMake(0, 0, dateWidth, height));
    double dotX = dateWidth + 10;
    rt::send(views.colorIndicatorView.get(), UIView::sel_setFrame, CGRectMake(dotX, height / 2 - dot / 2, dot, dot));
    views.colorIndicatorView->layer()->setCornerRadius(dot / 2);
    double titleX = dotX + dot + 10;
    rt::send(static_cast<UIView*>(views.eventTitleLabel.get()), UIView::sel_setFrame, CGRectMake(titleX, 0, width - timeWidth - dot - dotX, height));
    rt::send(static_cast<UIView*>(views.timeLabel.get()), UIView::sel_setFrame, CGRectMake(width - timeWidth, 0, timeWidth, height));
}

// Platter rows of the event platters: at most three, filling the platter's
// height less ten points above and below.
inline constexpr size_t maximumEventRows = 3;
inline constexpr double eventRowInset = 20.0;
inline constexpr double eventRowTop = 10.0;

inline CGRect eventRowFrame(CGRect platter, size_t index)
{
    double rowHeight = (platter.size.height - 20) / 3;
    return CGRectMake(eventRowInset, eventRowTop + rowHeight * static_cast<double>(index), platter.size.width - 2 * eventRowInset, rowHeight);
}

}
