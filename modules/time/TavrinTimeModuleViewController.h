#pragma once

// The time pill: the time of day, and in combined mode the date on a second
// line. It keeps its own minute clock, aligned to whole minutes of the wall
// clock, and refreshes whether or not it is the active pill.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

class NSTimer;
class UILabel;

class TavrinTimeModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinTimeModuleViewController)
public:
    static inline const rt::Sel<void()> sel_syncroniseTimer { "syncroniseTimer" };
    static inline const rt::Sel<void()> sel_updateDate { "updateDate" };

    TavrinTimeModuleViewController();
    ~TavrinTimeModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(sel_syncroniseTimer, syncroniseTimer);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(sel_updateDate, updateDate);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the time is on the lock screen already");

    UILabel* timeLabel() const { return m_timeLabel.get(); }
    UILabel* dateLabel() const { return m_dateLabel.get(); }

private:
    void replaceTimer(rt::Ref<NSTimer> timer);

    rt::Ref<UILabel> m_timeLabel;
    rt::Ref<UILabel> m_dateLabel;
    rt::Ref<NSTimer> m_timer;
};
