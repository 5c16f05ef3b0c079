#pragma once

// The calendar pill: how many events of the calendars that accept changes
// fall between now and the end of the calendar outlook window, as a count in
// a red dot beside "Event" or "Events". Its platter lists three of them.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"

#include <vector>

class EKEvent;
class UILabel;
class UIView;

class TavrinCalendarModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinCalendarModuleViewController)
public:
    TavrinCalendarModuleViewController();
    ~TavrinCalendarModuleViewController() override;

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
    const std::vector<rt::Ref<EKEvent>>& events() const { return m_events; }

private:
    rt::Ref<UILabel> m_titleLabel;
    rt::Ref<UILabel> m_countLabel;
    rt::Ref<UIView> m_backgroundView;
    std::vector<rt::Ref<EKEvent>> m_events;
};
