#pragma once

// The calendar platter: up to three events of the outlook window, one row
// each, rebuilt from a fresh query at every refresh. Rows are for reading.

#include "platform/uikit/UIViewController.h"

#include <vector>

class TavrinCalendarEventView;

class TavrinCalendarPlatterViewController : public UIViewController {
    RT_DECLARE_CLASS(TavrinCalendarPlatterViewController)
public:
    TavrinCalendarPlatterViewController();
    ~TavrinCalendarPlatterViewController() override;

    rt::Object* init();
    void viewWillAppear(bool) { }
    void viewWillLayoutSubviews();
    void refreshCalendar();
    void willBecomeActive() { }
    void willResignActive() { }
    bool canShowWhileLocked() const { return true; }

    const std::vector<rt::Ref<TavrinCalendarEventView>>& eventViews() const { return m_eventViews; }

private:
    std::vector<rt::Ref<TavrinCalendarEventView>> m_eventViews;
};
