#pragma once

// The date platter: the calendar platter under this bundle's names. Up to
// three events of the calendar outlook window, one row each, rebuilt from a
// fresh query at every layout pass (nothing in the pill asks it to refresh).

#include "platform/uikit/UIViewController.h"

#include <vector>

class TavrinDateEventView;

class TavrinDatePlatterViewController : public UIViewController {
    RT_DECLARE_CLASS(TavrinDatePlatterViewController)
public:
    TavrinDatePlatterViewController();
    ~TavrinDatePlatterViewController() override;

    rt::Object* init();
    void viewWillAppear(bool) { }
    void viewWillLayoutSubviews();
    void refreshCalendar();
    void willBecomeActive() { }
    void willResignActive() { }
    bool canShowWhileLocked() const { return true; }

    const std::vector<rt::Ref<TavrinDateEventView>>& eventViews() const { return m_eventViews; }

private:
    std::vector<rt::Ref<TavrinDateEventView>> m_eventViews;
};
