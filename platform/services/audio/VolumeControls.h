#pragma once

// SpringBoard's volume controls. From iOS 13.0 SBVolumeControl, reached
// through SBUIController's "_volumeControl"; below, VolumeControl and its
// shared instance. Both present the system's volume indicator when asked,
// through their own methods (which the host may replace). Main thread only.

#include "platform/runtime/NSObject.h"

#include <string>

class SBVolumeControl : public NSObject {
    RT_DECLARE_CLASS(SBVolumeControl)
public:
    static inline const rt::Sel<void(float)> sel__presentVolumeHUDWithVolume { "_presentVolumeHUDWithVolume:" };
    static inline const rt::Sel<float()> sel__effectiveVolume { "_effectiveVolume" };

    void presentVolumeHUDWithVolume(float);
    float effectiveVolume() const;
};

class SBUIController : public NSObject {
    RT_DECLARE_CLASS(SBUIController)
public:
    static SBUIController* sharedInstance();
    // Answers "_volumeControl" (see platform/foundation/KeyValueCoding.h).
    rt::Ref<rt::Object> valueForKey(std::string key) const;

private:
    rt::Ref<SBVolumeControl> m_volumeControl;
};

class VolumeControl : public NSObject {
    RT_DECLARE_CLASS(VolumeControl)
public:
    static inline const rt::Sel<rt::Ref<rt::Object>()> sel_sharedVolumeControl { "sharedVolumeControl" };
    static inline const rt::Sel<float()> sel_volume { "volume" };
    static inline const rt::Sel<void(long, float)> sel__presentVolumeHUDWithMode_volume { "_presentVolumeHUDWithMode:volume:" };

    static VolumeControl* sharedVolumeControl();
    float volume() const;
    void presentVolumeHUDWithMode(long mode, float volume);
};

namespace platform::audio {

// Asks the OS generation's volume control for the indicator, through the
// runtime so that a replacement decides.
void requestVolumeIndicator(float volume);

}
