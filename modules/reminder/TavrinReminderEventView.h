#pragma once

// One row of the reminders platter: the due day, a completion ring, the title
// and the due time. A tap anywhere on the row toggles the reminder's
// completion and saves it through the row's store; the row then posts
// whether the save succeeded.

#include "modules/agenda/AgendaRow.h"

#include "platform/uikit/UIView.h"

class EKEventStore;
class EKReminder;
class UIButton;
class UILabel;

class TavrinReminderEventView : public UIView {
    RT_DECLARE_CLASS(TavrinReminderEventView)
public:
    static inline const rt::Sel<void()> sel_ringViewTapped { "ringViewTapped" };
    static inline const rt::Sel<void(EKReminder*)> sel_save { "save:" };

    TavrinReminderEventView();
    ~TavrinReminderEventView() override;

    rt::Object* init();
    // The argument is an EKReminder.
    void setEvent(rt::Object*);
    void layoutSubviews();
    void ringViewTapped();
    void save(EKReminder*);

    UILabel* dateLabel() const { return m_labels.dateLabel.get(); }
    UILabel* eventTitleLabel() const { return m_labels.eventTitleLabel.get(); }
    UILabel* timeLabel() const { return m_labels.timeLabel.get(); }
    UIView* ringView() const { return m_ringView.get(); }
    UIView* circleView() const { return m_circleView.get(); }
    UIButton* buttonView() const { return m_buttonView.get(); }
    EKReminder* reminder() const { return m_reminder.get(); }
    EKEventStore* eventStore() const { return m_eventStore.get(); }
    void setEventStore(rt::Ref<EKEventStore> store) { m_eventStore = std::move(store); }

private:
    agenda::RowLabels m_labels;
    rt::Ref<UIView> m_ringView;
    rt::Ref<UIView> m_circleView;
    rt::Ref<UIButton> m_buttonView;
    rt::Ref<EKEventStore> m_eventStore;
    rt::Ref<EKReminder> m_reminder;
};
