#pragma once

// The reminders platter: the two reminders of the outlook window that fall
// due first, one row each, rebuilt from a fresh query of a new store at each
// refresh. Every row of a refresh saves through that refresh's store.

#include "modules/agenda/AgendaPlatter.h"

#include <vector>

class EKEventStore;
class TavrinReminderEventView;

class TavrinReminderPlatterViewController : public agenda::Platter<TavrinReminderPlatterViewController> {
    RT_DECLARE_CLASS(TavrinReminderPlatterViewController)
public:
    TavrinReminderPlatterViewController();
    ~TavrinReminderPlatterViewController() override;

    void viewWillAppear(bool);
    void viewWillLayoutSubviews();
    void refreshCalendar();

    const std::vector<rt::Ref<TavrinReminderEventView>>& eventViews() const { return m_eventViews; }
    EKEventStore* eventStore() const { return m_eventStore.get(); }

private:
    std::vector<rt::Ref<TavrinReminderEventView>> m_eventViews;
    rt::Ref<EKEventStore> m_eventStore;
};
