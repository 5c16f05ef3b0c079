/*
 * Defines volume-control classes whose methods are registered with the runtime, so callers reach
 * them by selector. requestVolumeIndicator picks between them by OS version. Both paths end in
 * showVolumeIndicator and read the level from systemVolume. SBUIController owns its
 * SBVolumeControl, created together with the shared controller and reachable only through
 * valueForKey.
 */
#include "VolumeControls.h"

#include "SystemVolume.h"
#include "VolumeIndicator.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/springboard/SBLockScreenManager.h"

RT_DEFINE_CLASS(SBVolumeControl, NSObject)
{
    // Registered by selector, so that sends reach whatever implementation is currently installed
    // under that name.
    rt::addMethod(cls, sel__presentVolumeHUDWithVolume, &SBVolumeControl::presentVolumeHUDWithVolume);
    rt::addMethod(cls, sel__effectiveVolume, &SBVolumeControl::effectiveVolume);
}

void SBVolumeControl::presentVolumeHUDWithVolume(float volume)
{
    platform::audio::showVolumeIndicator(volume);
}

float SBVolumeControl::effectiveVolume() const
{
    return platform::audio::systemVolume();
}

RT_DEFINE_CLASS(SBUIController, NSObject)
{
    // Added to the metaclass as a class method, returning the shared instance wrapped in a Ref.
    rt::addMethod(meta, NSObject::sel_sharedInstance, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(SBUIController::sharedInstance());
    });
    rt::addMethod(cls, sel_valueForKey, &SBUIController::valueForKey);
}

SBUIController* SBUIController::sharedInstance()
{
    // Runs once; the volume control is attached before the shared controller is first returned.
    static rt::Ref<SBUIController> shared = [] {
        auto controller = rt::make<SBUIController>();
        controller->m_volumeControl = rt::make<SBVolumeControl>();
        return controller;
    }();
    return shared.get();
}

rt::Ref<rt::Object> SBUIController::valueForKey(std::string key) const
{
    // Any other key answers null.
    if (key == "_volumeControl")
        return m_volumeControl;
    return nullptr;
}

RT_DEFINE_CLASS(VolumeControl, NSObject)
{
    rt::addMethod(meta, sel_sharedVolumeControl, [](rt::Object*, rt::SEL) {
        return rt::Ref<rt::Object>(VolumeControl::sharedVolumeControl());
    });
    rt::addMethod(cls, sel_volume, &VolumeControl::volume);
    rt::addMethod(cls, sel__presentVolumeHUDWithMode_volume, &VolumeControl::presentVolumeHUDWithMode);
}

VolumeControl* VolumeControl::sharedVolumeControl()
{
    static rt::Ref<VolumeControl> shared = rt::make<VolumeControl>();
    return shared.get();
}

float VolumeControl::volume() const
{
    return platform::audio::systemVolume();
}

// The mode argument is not used; the level alone decides what is shown.
void VolumeControl::presentVolumeHUDWithMode(long, float volume)
{
    platform::audio::showVolumeIndicator(volume);
}

namespace platform::audio {

namespace {
constexpr long hudModeVolume = 0;
}

void requestVolumeIndicator(float volume)
{
    // Version 13.0 and later fetch the control by key and send it the volume; earlier versions use
    // VolumeControl with mode 0.
    if (NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 13, 0, 0 })) {
        rt::Ref<rt::Object> control = rt::send(SBUIController::sharedInstance(), sel_valueForKey, std::string("_volumeControl"));
        rt::send(control.get(), SBVolumeControl::sel__presentVolumeHUDWithVolume, volume);
    } else {
        rt::send(VolumeControl::sharedVolumeControl(), VolumeControl::sel__presentVolumeHUDWithMode_volume, hudModeVolume, volume);
    }
}

}
