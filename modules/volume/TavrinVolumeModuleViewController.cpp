/*
 * Drives the volume pill from two notifications. The host's volume-changed notification only sets
 * the file-wide display flag. When that flag is set, the system's volume notification that follows
 * shows the new level, restarts a one-shot 2 s timer and asks the container for this pill if it is
 * not active. When the timer fires, resignVolume clears the flag and gives the pill back.
 * updatePillData reads the level straight from the system's volume controller.
 */
#include "TavrinVolumeModuleViewController.h"

#include "framework/TavrinIcons.h"
#include "framework/TavrinMetrics.h"
#include "framework/TavrinModule.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/services/audio/SystemVolume.h"
#include "platform/services/audio/VolumeControls.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImageView.h"

// Module-wide: a volume gesture is under way, and the timer that ends it.
namespace {
bool display = false;
rt::Ref<NSTimer> volumeTimer;
}

namespace {

constexpr double hideDelay = 2.0;

}

RT_DEFINE_CLASS(TavrinVolumeModuleViewController, TavrinContentModule)
{
}

TavrinVolumeModuleViewController::TavrinVolumeModuleViewController() = default;
TavrinVolumeModuleViewController::~TavrinVolumeModuleViewController() = default;

rt::Object* TavrinVolumeModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_progressView = TavrinProgressBarView::createByName(UIColor::whiteColor());
    rt::send(view(), UIView::sel_addSubview, m_progressView.get());

    m_imageView = rt::make<UIImageView>();
    m_imageView->setTintColor(UIColor::whiteColor());
    m_imageView->setImage(tavrin::templateIcon("volume").get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_imageView.get()));

    auto* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, sel_beginForVolumeGesture, std::string(TavrinNotification::volumeChanged), nullptr);
    center->addObserver(this, sel_volumeChanged, std::string(platform::audio::volumeDidChangeNotification), nullptr);
    return this;
}

void TavrinVolumeModuleViewController::beginForVolumeGesture()
{
    // Only marks the gesture; the level arrives with the system notification handled by
    // volumeChanged.
    display = true;
}

void TavrinVolumeModuleViewController::volumeChanged(NSNotification* notification)
{
    // Volume changes made without a preceding host notification are ignored.
    if (!display)
        return;
    // Each change cancels the pending hide, so the pill stays until 2 s after the last change.
    if (volumeTimer)
        volumeTimer->invalidate();
    volumeTimer = nullptr;

    // A missing or unreadable level reads as 0.0.
    float volume = notification ? platform::valueForKey(notification->userInfo(), platform::audio::volumeParameterKey).floatValue() : 0.0f;
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setProgress, double(volume));

    // Not repeating: it calls resignVolume once, 2 s from now.
    volumeTimer = NSTimer::scheduledTimerWithTimeInterval(hideDelay, this, sel_resignVolume, Value(), false);

    // Requested with primary set to false, and only when this pill is not already active; an
    // active pill just shows the new level.
    if (!rt::send(this, TavrinContentModule::sel_active))
        rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_requestPillForIdentifier_primary, rt::send(this, TavrinContentModule::sel_identifier), false);
}

void TavrinVolumeModuleViewController::resignVolume()
{
    display = false;
    // The container is handed this pill's identifier so it can drop it.
    rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_sacrificePillForIdentifier, rt::send(this, TavrinContentModule::sel_identifier));
}

void TavrinVolumeModuleViewController::updatePillData()
{
    float volume = 0;
    // From 13 on, the level is read through SpringBoard's UI controller's _volumeControl by
    // key-value coding; below 13, it comes from VolumeControl's shared instance.
    if (!tavrin::systemIsBelow13()) {
        rt::Ref<rt::Object> controller = rt::send(rt::getClass("SBUIController"), NSObject::sel_sharedInstance);
        rt::Ref<rt::Object> volumeControl = rt::send(controller.get(), sel_valueForKey, std::string("_volumeControl"));
        volume = rt::send(volumeControl.get(), SBVolumeControl::sel__effectiveVolume);
    } else {
        rt::Ref<rt::Object> volumeControl = rt::send(rt::getClass("VolumeControl"), VolumeControl::sel_sharedVolumeControl);
        volume = rt::send(volumeControl.get(), VolumeControl::sel_volume);
    }
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setProgress, double(volume));
}

void TavrinVolumeModuleViewController::setDarkModeEnabled(bool enabled)
{
    UIColor* colour = tavrin::applyPillDarkMode(this, enabled);
    m_imageView->setTintColor(colour);
    rt::send(m_progressView.get(), TavrinProgressBarView::sel_setProgressColor, colour);
}

void TavrinVolumeModuleViewController::viewWillLayoutSubviews()
{
    CGRect frame = view()->frame();
    double width = frame.size.width;
    double height = frame.size.height;
    // The icon is inset by a 3.5th of the height; the bar starts at x = height and is a fifth of
    // the height thick, centred. Height 30 and width 150 give an icon about 12.9 wide at 8.6 and a
    // bar at (30, 12, 114, 6).
    double inset = height / 3.5;
    rt::send(static_cast<UIView*>(m_imageView.get()), UIView::sel_setFrame, CGRectMake(inset, inset, height - 2 * inset, height - 2 * inset));
    rt::send(m_progressView.get(), UIView::sel_setFrame, CGRectMake(height, height * 0.5 - height / 10, width - height - height / 5, height / 5));
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinVolumeModule, TavrinVolumeModuleViewController);
