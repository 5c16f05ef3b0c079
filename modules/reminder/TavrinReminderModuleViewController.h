#pragma once

// The reminders pill: how many incomplete reminders fall due between now and
// the end of the outlook window, as a count in a red dot beside "Reminder"
// or "Reminders". Its platter lists the two due first and lets the user
// mark them done; the count follows each successful save.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"

#include <vector>

class EKReminder;
class UILabel;
class UIView;

class TavrinReminderModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinReminderModuleViewController)
public:
    TavrinReminderModuleViewController();
    ~TavrinReminderModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(TavrinContentModule::sel_didBecomeActive, didBecomeActive);
    RT_METHOD(TavrinContentModule::sel_didResignActive, didResignActive);
    RT_METHOD(TavrinContentModule::sel_hasExpandableContent, hasExpandableContent);
    RT_METHOD(TavrinPillContainer::sel_canShowWhileLocked, canShowWhileLocked);

    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UILabel* countLabel() const { return m_countLabel.get(); }
    UIView* backgroundView() const { return m_backgroundView.get(); }
    const std::vector<rt::Ref<EKReminder>>& reminders() const { return m_reminders; }

private:
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UILabel> m_countLabel;
    rt::Ref<UIView> m_backgroundView;
    std::vector<rt::Ref<EKReminder>> m_reminders;
};
