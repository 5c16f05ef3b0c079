#pragma once

// The date pill: today's date as one centred line, in the user's format or
// the locale's short date style, set a quarter of a second after creation
// and after each change of the calendar day. Its platter is the calendar
// platter's design under this bundle's names.

#include "framework/TavrinContentModule.h"

class UILabel;

class TavrinDateModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinDateModuleViewController)
public:
    static inline const rt::Sel<void()> sel_updateDate { "updateDate" };

    TavrinDateModuleViewController();
    ~TavrinDateModuleViewController() override;

    rt::Object* init();
    void updateDate();
    void setDarkModeEnabled(bool enabled);
    void viewWillLayoutSubviews();
    void viewWillAppear(bool) { }
    void didBecomeActive() { }
    void didResignActive() { }
    bool hasExpandableContent() const { return true; }
    bool canShowWhileLocked() const { return true; }

    UILabel* dateLabel() const { return m_dateLabel.get(); }

private:
    rt::Ref<UILabel> m_dateLabel;
};
