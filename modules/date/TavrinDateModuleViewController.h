#pragma once

// The date pill: today's date as one centred line, in the user's format or
// the locale's short date style, set a quarter of a second after creation
// and after each change of the calendar day. Its platter is the calendar
// platter's design under this bundle's names.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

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
    TAVRIN_PILL_IGNORES_ACTIVATION("nothing in this pill asks whether it is the active one");
    RT_METHOD(TavrinContentModule::sel_hasExpandableContent, hasExpandableContent);
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the date is on the lock screen already");

    UILabel* dateLabel() const { return m_dateLabel.get(); }

private:
    rt::Ref<UILabel> m_dateLabel;
};
