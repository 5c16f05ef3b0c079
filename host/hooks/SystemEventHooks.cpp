// System events in SpringBoard that reach the pill: the screen waking and
// sleeping become the host's notifications, the sharing overlay closes as
// soon as it opens, a screenshot overlay hides the pill while it is up,
// home-screen icon editing fades the pill out, and the split status bar's
// battery-charging update never happens.

#include "HookTable.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "host/startup/StartupFlags.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/springboard/SBRemoteTransientOverlayHostViewController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <functional>

namespace {

using Overlay = SBRemoteTransientOverlayHostViewController;

// Length in seconds of the pill's fade when home-screen icon editing starts or ends.
constexpr double editingFadeDuration = 0.2;
constexpr UIViewAnimationOptions easeOut = UIViewAnimationOptionCurveEaseOut;

// The object defaults to null; of the posts below, only the sync-time post passes one, which is
// the wake controller.
void post(const char* name, rt::Object* object = nullptr)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(name, object);
}

// Asks the shared pill container for its containerView through the runtime. The result can be
// null, which containerRootView checks for.
UIView* containerView()
{
    return rt::send(TavrinPillContainer::sharedInstance().get(), TavrinPillContainer::sel_containerView).get();
}

// The container's own view, which holds containerView.
UIView* containerRootView()
{
    UIView* view = containerView();
    // Null when there is no container view, so the screenshot hooks then have no view to hide or
    // show.
    return view ? view->superview() : nullptr;
}

}

// The system's wake animation runs first. The three posts then follow in a fixed order: update the
// pill, device slept, then time sync with the wake controller as its object. All three are posted
// whatever the value of waking.
TAVRIN_HOOK(SpringBoard, "SBScreenWakeAnimationController", "_startWakeAnimationsForWaking:animationSettings:",
    [](const tavrin::Original<void(bool, rt::Object*)>& original, rt::Object* self, bool waking, rt::Object* settings) {
        original(self, waking, settings);
        post(TavrinNotification::updatePill);
        post(TavrinNotification::deviceSlept);
        post(TavrinNotification::syncTime, self);
    });

TAVRIN_HOOK(SpringBoard, "SBScreenWakeAnimationController", "sleepForSource:completion:",
    [](const tavrin::Original<void(long, std::function<void()>)>& original, rt::Object* self, long source, std::function<void()> completion) {
        // The completion is handed on to the system's own method, which keeps its calling. The
        // host only adds the slept post after it.
        original(self, source, std::move(completion));
        post(TavrinNotification::deviceSlept);
    });

// The replacement body ignores its arguments and never calls the original, so the split status
// bar's charging data is never updated.
TAVRIN_HOOK(SpringBoard, "_UIStatusBarVisualProvider_Split", "_updateDataForBatteryCharging:",
    [](const tavrin::Original<void(bool)>&, rt::Object*, bool) { });

TAVRIN_HOOK(SpringBoard, "SBRemoteTransientOverlayHostViewController", "viewWillAppear:",
    [](const tavrin::Original<void(bool)>& original, UIViewController* self, bool animated) {
        original(self, animated);
        // The overlay's service identifier picks the case. The sharing overlay is dismissed right
        // after it appears, and only while the devices switch is on. The screenshot overlay hides
        // the pill's root view. Every other overlay is left alone.
        std::string service = rt::send(self, Overlay::sel_serviceBundleIdentifier);
        if (service == Overlay::sharingService && tavrin::startupFlags().enableDevices)
            rt::send(self, Overlay::sel_dismiss);
        else if (service == Overlay::screenshotService)
            rt::send(containerRootView(), UIView::sel_setHidden, true);
    });

TAVRIN_HOOK(SpringBoard, "SBRemoteTransientOverlayHostViewController", "viewDidDisappear:",
    [](const tavrin::Original<void(bool)>& original, UIViewController* self, bool animated) {
        original(self, animated);
        std::string service = rt::send(self, Overlay::sel_serviceBundleIdentifier);
        // Undoes the hiding done in viewWillAppear:, and only for the screenshot service. The pill
        // therefore reappears as the screenshot overlay goes away.
        if (service == Overlay::screenshotService)
            rt::send(containerRootView(), UIView::sel_setHidden, false);
    });

TAVRIN_HOOK(SpringBoard, "SBRootFolderController", "setEditing:animated:",
    [](const tavrin::Original<void(bool, bool)>& original, rt::Object* self, bool editing, bool animated) {
        original(self, editing, animated);
        // Captured by value in the animation block, so the block holds its own handle to the pill.
        rt::Ref<UIView> pill(containerView());
        // Editing gives alpha 0, so the pill fades out; leaving editing gives alpha 1, so it fades
        // back in.
        double alpha = editing ? 0.0 : 1.0;
        // Animates with no delay and an ease-out curve. The completion block does nothing.
        rt::send(rt::getClass("UIView"), UIView::sel_animateWithDuration_delay_options_animations_completion, editingFadeDuration, 0.0, easeOut,
            std::function<void()>([pill, alpha] { rt::send(pill.get(), UIView::sel_setAlpha, alpha); }), std::function<void(bool)>([](bool) { }));
    });
