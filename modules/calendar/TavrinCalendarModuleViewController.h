#pragma once

// The calendar pill: how many events of the calendars that accept changes
// fall between now and the end of the calendar outlook window, as a count in
// a red dot beside "Event" or "Events". Its platter lists three of them.

#include "framework/TavrinContentModule.h"

#include <vector>

class EKEvent;
class UILabel;
class UIView;

class TavrinCalendarModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinCalendarModuleViewController)
public:
    TavrinCalendarModuleViewController();
    ~TavrinCalendarModuleViewController() override;

    rt::Object* init();
    void updatePillData();
    void setDarkModeEnabled(bool enabled);
    void viewWillLayoutSubviews();
    void viewWillAppear(bool) { }
    void didBecomeActive() { }
    void didResignActive() { }
    bool hasExpandableContent() const { return true; }
    bool canShowWhileLocked() const { return true; }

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
