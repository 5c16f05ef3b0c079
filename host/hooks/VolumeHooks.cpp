// The volume buttons: when the system would bring up its volume indicator
// and the pill is on screen, the host tells the volume pill instead and the
// indicator stays away. The decision is made afresh at each request.

#include "HookTable.h"

#include "framework/TavrinNotifications.h"
#include "host/container/TavrinPillContainerViewController.h"
#include "host/startup/StartupFlags.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIView.h"

namespace {

// Answers whether the pill took the indicator's place.
bool volumePillTakesOver()
{
    if (!tavrin::startupFlags().enableVolume)
        return false;
    auto* container = TavrinPillContainerViewController::sharedInstance();
    if (!container)
        return false;
    rt::Ref<UIView> containerView = container->containerView();
    if (!containerView || containerView->isHidden())
        return false;
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::volumeChanged);
    return true;
}

}

TAVRIN_HOOK(SpringBoard, "SBVolumeControl", "_presentVolumeHUDWithVolume:",
    [](const tavrin::Original<void(float)>& original, rt::Object* self, float volume) {
        if (!volumePillTakesOver())
            original(self, volume);
    });

TAVRIN_HOOK(SpringBoardBelow13, "VolumeControl", "_presentVolumeHUDWithMode:volume:",
    [](const tavrin::Original<void(long, float)>& original, rt::Object* self, long mode, float volume) {
        if (!volumePillTakesOver())
            original(self, mode, volume);
    });
