/*
 * Builds and lays out one reminder row. Init creates the date, title and time labels, a grey ring,
 * a green circle inside the ring and a full-row button. setEvent fills the labels from a reminder.
 * Each tap flips the circle and the reminder's completion, then saves through the store given by
 * setEventStore. The save result is posted asynchronously as either a refresh or a failure
 * notification.
 */
#include "TavrinReminderEventView.h"

#include "TavrinReminderNotifications.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIButton.h"

using Self = TavrinReminderEventView;

namespace {

// The circle's x and inset both exceed the ring's by 5, so the circle sits centred in the ring,
// leaving 2 points inside the 3-point border.
constexpr double ringX = 62.5;
constexpr double ringInset = 2.5;
constexpr double ringBorderWidth = 3;
constexpr double circleX = 67.5;
constexpr double circleInset = 7.5;
constexpr double labelGap = 15;

rt::Ref<UIColor> completedGreen()
{
    return UIColor::colorWithRed(0.19, 0.8, 0.07, 1.0);
}

}

RT_DEFINE_CLASS(TavrinReminderEventView, UIView)
{
    rt::addMethod(cls, NSObject::sel_init, &Self::init);
    rt::addMethod(cls, agenda::sel_setEvent, &Self::setEvent);
    rt::addMethod(cls, UIView::sel_layoutSubviews, &Self::layoutSubviews);
    rt::addMethod(cls, sel_ringViewTapped, &Self::ringViewTapped);
    rt::addMethod(cls, sel_save, &Self::save);
}

TavrinReminderEventView::TavrinReminderEventView() = default;
TavrinReminderEventView::~TavrinReminderEventView() = default;

rt::Object* TavrinReminderEventView::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;
    // Creates the labels before the accessors below hand them to addSubview.
    m_labels.make();
    m_ringView = rt::make<UIView>();
    m_circleView = rt::make<UIView>();
    // The circle stays green; its hidden state, not its colour, shows completion.
    rt::send(m_circleView.get(), UIView::sel_setBackgroundColor, completedGreen().get());
    m_buttonView = UIButton::buttonWithType(UIButtonTypeCustom);
    // Added last in the loop below, so it lies above the labels and ring and takes the touches.
    m_buttonView->addTarget(this, sel_ringViewTapped, UIControlEventTouchUpInside);

    for (UIView* subview : { static_cast<UIView*>(dateLabel()), static_cast<UIView*>(eventTitleLabel()), static_cast<UIView*>(timeLabel()),
             m_ringView.get(), m_circleView.get(), static_cast<UIView*>(m_buttonView.get()) })
        rt::send(this, UIView::sel_addSubview, subview);
    return this;
}

void TavrinReminderEventView::setEvent(rt::Object* object)
{
    // dynamic_cast yields null for an object that is not an EKReminder.
    m_reminder = rt::Ref<EKReminder>(dynamic_cast<EKReminder*>(object));
    // Marked completed in memory only, so that the platter starts the row
    // with its circle hidden; nothing is saved here.
    rt::send(m_reminder.get(), EKReminder::sel_setCompleted, true);
    // A reminder without a title shows an empty label.
    m_labels.eventTitleLabel->setText(rt::send(m_reminder.get(), EKReminder::sel_title).value_or(""));
    std::optional<double> due = rt::send(m_reminder.get(), EKReminder::sel_dueDate);
    auto dayFormatter = rt::make<NSDateFormatter>();
    dayFormatter->setDateFormat("MMM dd");
    auto timeFormatter = rt::make<NSDateFormatter>();
    timeFormatter->setDateStyle(NSDateFormatterNoStyle);
    timeFormatter->setTimeStyle(NSDateFormatterShortStyle);
    // The day shows the abbreviated month and a two-digit day; with no due date, both labels are
    // cleared.
    m_labels.dateLabel->setText(due ? dayFormatter->stringFromDate(*due) : std::string());
    m_labels.timeLabel->setText(due ? timeFormatter->stringFromDate(*due) : std::string());
}

void TavrinReminderEventView::layoutSubviews()
{
    CGRect bounds = frame();
    double height = bounds.size.height;
    rt::send(static_cast<UIView*>(m_buttonView.get()), UIView::sel_setFrame, CGRectMake(0, 0, bounds.size.width, height));
    // Labels are sized to their text first, because their widths feed the x positions below.
    m_labels.sizeToFit();

    rt::send(static_cast<UIView*>(m_labels.dateLabel.get()), UIView::sel_setFrame, CGRectMake(0, 0, m_labels.dateLabel->frame().size.width, height));

    // Example: height 40 gives a 35-point ring at (62.5, 2.5) with radius 17.5, and a 25-point
    // circle at (67.5, 7.5) with radius 12.5.
    double ring = height - 2 * ringInset;
    rt::send(m_ringView.get(), UIView::sel_setFrame, CGRectMake(ringX, ringInset, ring, ring));
    m_ringView->layer()->setBorderColor(UIColor::grayColor());
    m_ringView->layer()->setBorderWidth(ringBorderWidth);
    m_ringView->layer()->setCornerRadius(ring / 2);

    double circle = height - 2 * circleInset;
    rt::send(m_circleView.get(), UIView::sel_setFrame, CGRectMake(circleX, circleInset, circle, circle));
    m_circleView->layer()->setCornerRadius(circle / 2);

    // Uses the row height, not the ring width: at height 40 the title starts at 117.5, 20 points
    // after the ring's right edge at 97.5.
    double titleX = ringX + labelGap + height;
    double titleWidth = m_labels.eventTitleLabel->frame().size.width;
    rt::send(static_cast<UIView*>(m_labels.eventTitleLabel.get()), UIView::sel_setFrame, CGRectMake(titleX, 0, titleWidth, height));
    double timeWidth = m_labels.timeLabel->frame().size.width;
    rt::send(static_cast<UIView*>(m_labels.timeLabel.get()), UIView::sel_setFrame, CGRectMake(titleX + titleWidth + labelGap, 0, timeWidth, height));
}

void TavrinReminderEventView::ringViewTapped()
{
    // The circle's new state is the opposite of its current one, and the reminder ends up
    // completed exactly when the circle is visible.
    bool hidden = !rt::send(m_circleView.get(), UIView::sel_isHidden);
    rt::send(m_circleView.get(), UIView::sel_setHidden, hidden);
    rt::send(m_reminder.get(), EKReminder::sel_setCompleted, !hidden);
    rt::send(this, sel_save, m_reminder.get());
}

void TavrinReminderEventView::save(EKReminder* reminder)
{
    // No error out-parameter is requested; only the boolean result chooses which notification is
    // posted.
    bool saved = rt::send(m_eventStore.get(), EKEventStore::sel_saveReminder_error, reminder, static_cast<std::string*>(nullptr));
    // The block keeps the row alive until the post, and the row is the notification's object.
    rt::Ref<Self> self(this);
    platform::dispatch::async([self, saved] {
        NSNotificationCenter::defaultCenter()->postNotificationName(saved ? EKRSRefreshDataNotification : EKRSFailureNotification, self.get());
    });
}
