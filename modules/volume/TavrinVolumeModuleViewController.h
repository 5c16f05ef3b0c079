#pragma once

// The volume pill: the volume icon and a level bar, shown in place of the
// system's volume indicator while the user presses the volume buttons. The
// host announces each press ("TavrinVolumeChangedNotificatiom"); the level
// comes with the system's volume-change notification that follows. The pill
// gives the place back 2.0 s after the last change. Main thread only.

#include "framework/TavrinContentModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinPillDefaults.h"

class NSNotification;
class UIImageView;

class TavrinVolumeModuleViewController : public TavrinContentModule {
    RT_DECLARE_CLASS(TavrinVolumeModuleViewController)
public:
    static inline const rt::Sel<void()> sel_beginForVolumeGesture { "beginForVolumeGesture" };
    static inline const rt::Sel<void(NSNotification*)> sel_volumeChanged { "volumeChanged:" };
    static inline const rt::Sel<void()> sel_resignVolume { "resignVolume" };

    TavrinVolumeModuleViewController();
    ~TavrinVolumeModuleViewController() override;

    RT_METHOD(NSObject::sel_init, init);
    RT_METHOD(sel_beginForVolumeGesture, beginForVolumeGesture);
    RT_METHOD(sel_volumeChanged, volumeChanged);
    RT_METHOD(sel_resignVolume, resignVolume);
    RT_METHOD(TavrinContentModule::sel_updatePillData, updatePillData);
    RT_METHOD(TavrinContentModule::sel_setDarkModeEnabled, setDarkModeEnabled);
    RT_METHOD(UIViewController::sel_viewWillLayoutSubviews, viewWillLayoutSubviews);
    TAVRIN_PILL_SHOWS_WHILE_LOCKED("the volume is shown over the lock screen by the system too");

private:
    rt::Ref<UIView> m_progressView;
    rt::Ref<UIImageView> m_imageView;
};
