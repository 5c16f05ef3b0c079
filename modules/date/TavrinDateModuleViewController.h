#pragma once

// The date pill: today's date as one centred line, in the user's format or
// the locale's short date style, set a quarter of a second after creation
// and after each change of the calendar day. Its platter is the calendar
// platter's design under this bundle's names.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"

class UILabel;

class TavrinDateModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinDateModuleViewController)
public:
    static inline const rt::Sel<void()> sel_updateDate { "updateDate" };

    TavrinDateModuleViewController();
    ~TavrinDateModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(sel_updateDate, updateDate);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    RT_METHOD(TavrinContentModule::sel_didBecomeActive, didBecomeActive);
    RT_METHOD(TavrinContentModule::sel_didResignActive, didResignActive);
    RT_METHOD(TavrinContentModule::sel_hasExpandableContent, hasExpandableContent);
    RT_METHOD(TavrinPillContainer::sel_canShowWhileLocked, canShowWhileLocked);

    UILabel* dateLabel() const { return m_dateLabel.get(); }

private:
    rt::Ref<UILabel> m_dateLabel;
};
