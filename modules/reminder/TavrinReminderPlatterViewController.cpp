/*
 * Builds the reminders platter's rows. Each appearance and each layout pass calls refreshCalendar.
 * It replaces the event store, removes the previous rows from their superview and queries the
 * outlook window's reminders. It then orders them by due date and keeps at most two, each row
 * holding the new store. viewWillLayoutSubviews then stacks those rows down the platter and adds
 * them to its view, so rows are shown only after a layout pass.
 */
#include "TavrinReminderPlatterViewController.h"

#include "TavrinReminderEventView.h"

#include <algorithm>

using Self = TavrinReminderPlatterViewController;

namespace {

constexpr size_t maximumRows = 2;
constexpr double rowInset = 20.0;
constexpr double rowTop = 20.0;
constexpr double rowPitch = 35.0;
constexpr double rowHeight = 25.0;

}

RT_DEFINE_CLASS(TavrinReminderPlatterViewController, UIViewController)
{
    addPlatterMethods(cls);
}

TavrinReminderPlatterViewController::TavrinReminderPlatterViewController() = default;
TavrinReminderPlatterViewController::~TavrinReminderPlatterViewController() = default;

void TavrinReminderPlatterViewController::viewWillAppear(bool)
{
    rt::send(this, agenda::sel_refreshCalendar);
}

void TavrinReminderPlatterViewController::refreshCalendar()
{
    m_eventStore = create<EKEventStore>();
    for (auto& row : m_eventViews)
        rt::send(static_cast<UIView*>(row.get()), UIView::sel_removeFromSuperview);
    m_eventViews.clear();

    auto reminders = agenda::remindersInOutlook(m_eventStore.get());
    // stable_sort keeps reminders whose due dates compare equal in the order the query returned
    // them.
    std::stable_sort(reminders.begin(), reminders.end(), [](const rt::Ref<EKReminder>& a, const rt::Ref<EKReminder>& b) {
        return rt::send(a.get(), EKReminder::sel_dueDate) < rt::send(b.get(), EKReminder::sel_dueDate);
    });
    for (auto& reminder : reminders) {
        auto row = create<TavrinReminderEventView>();
        rt::send(row.get(), agenda::sel_setEvent, static_cast<rt::Object*>(reminder.get()));
        row->setEventStore(m_eventStore);
        m_eventViews.push_back(row);
        if (rt::send(reminder.get(), EKReminder::sel_isCompleted))
            rt::send(static_cast<UIView*>(row->circleView()), UIView::sel_setHidden, true);
        // Checked after the push, so the loop stops once two rows exist; fewer reminders give
        // fewer rows.
        if (m_eventViews.size() == maximumRows)
            break;
    }
}

void TavrinReminderPlatterViewController::viewWillLayoutSubviews()
{
    rt::send(this, agenda::sel_refreshCalendar);
    double width = view()->frame().size.width;
    for (size_t i = 0; i < m_eventViews.size(); ++i) {
        UIView* row = m_eventViews[i].get();
        // Row i sits at y = 20 + 35·i, inset 20 on each side and 25 high: in a 300-wide view, row
        // 1 is (20, 55, 260, 25).
        rt::send(row, UIView::sel_setFrame, CGRectMake(rowInset, rowTop + rowPitch * static_cast<double>(i), width - 2 * rowInset, rowHeight));
        rt::send(view(), UIView::sel_addSubview, row);
    }
}
