#pragma once

// The reminders pill: how many incomplete reminders fall due between now and
// the end of the outlook window, as a count in a red dot beside "Reminder"
// or "Reminders". Its platter lists the two due first and lets the user
// mark them done; the count follows each successful save.

#include "modules/agenda/CountPill.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillDefaults.h"

#include <vector>

class EKReminder;

class TavrinReminderModuleViewController : public agenda::CountPill<TavrinReminderModuleViewController> {
    RT_DECLARE_CLASS(TavrinReminderModuleViewController)
public:
    // The dot sits a fifth of the pill's height in from the left; the title
    // as far in from the right.
    static constexpr double marginFraction = 1.0 / 5.0;

    TavrinReminderModuleViewController();
    ~TavrinReminderModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("a count of reminders tells no more than the lock screen's own widgets");

    const std::vector<rt::Ref<EKReminder>>& reminders() const { return m_reminders; }

private:
    std::vector<rt::Ref<EKReminder>> m_reminders;
};
