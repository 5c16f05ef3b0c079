// The status-bar window hosts the pill: its first layout pass creates the
// pill container, and the window owns the gestures on the pill (a long press
// opens the selection mode, a left swipe runs the user's chosen action) and
// turns the container with the interface orientation. On iOS 13 and later
// the pill lives in the root scene windows; below, in the status bar window.

#include "HookTable.h"
#include "PillWindow.h"

#include "framework/TavrinMetrics.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettings.h"
#include "host/SpringBoardQueries.h"
#include "host/container/TavrinPillContainerViewController.h"
#include "host/startup/StartupFlags.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"

#include <cmath>
#include <numbers>

namespace {

// Each window class's entries carry one of these kinds. It decides the container's frame in
// layoutWindow, whether hiding in landscape applies after a rotation, and whether a "show time"
// swipe later brings the previous pill back.
enum class WindowKind { SpringBoardRootScene, RootScene, StatusBar };

using Container = TavrinPillContainerViewController;

using tavrin::pillwindow::sel_pillContainerViewController;
using tavrin::pillwindow::sel_setPillContainerViewController;
// The gesture recognizers and notification observers send these selectors to the window, so their
// text must match the names of the methods added by the entries at the end of this file.
const rt::Sel<void()> sel_deviceRotated { "deviceRotated" };
const rt::Sel<void()> sel_presentPillsForSelection { "presentPillsForSelection" };
const rt::Sel<void(UIGestureRecognizer*)> sel_pillPresentationGestureFired { "pillPresentationGestureFired:" };
const rt::Sel<void(UIGestureRecognizer*)> sel_swipeUpGestureFired { "swipeUpGestureFired:" };

// Seconds: a press must last half a second, a rotation is read a fifth of a second after the
// notification, and the time shows for five seconds after a swipe.
constexpr double longPressDuration = 0.5;
constexpr double rotationDelay = 0.2;
constexpr double swipeRestoreDelay = 5.0;

// Only the two landscape orientations count; portrait, upside down and unknown do not.
bool isLandscape(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationLandscapeRight || orientation == UIInterfaceOrientationLandscapeLeft;
}

// Reads the property added to the window. It stays nil until the window's first layout pass sets
// it.
Container* containerOf(UIWindow* window)
{
    return rt::send(window, sel_pillContainerViewController);
}

// The first pass stores the new container in the window's property. Later passes find it there and
// skip the setup, so the gestures and observers are attached once per window. Every pass then sets
// the frame.
void layoutWindow(UIWindow* window, WindowKind kind)
{
    Container* container = containerOf(window);
    if (!container) {
        auto created = create<Container>();
        container = created.get();
        rt::send(window, sel_setPillContainerViewController, container);
        rt::send(window, UIView::sel_addSubview, container->view());

        // Both recognizers target the window and call methods added to it. They sit on the pill's
        // view, which needs user interaction enabled to receive touches.
        auto longPress = UILongPressGestureRecognizer::initWithTarget(window, sel_pillPresentationGestureFired);
        longPress->setMinimumPressDuration(longPressDuration);
        UIView* containerView = container->containerView().get();
        containerView->setUserInteractionEnabled(true);
        containerView->addGestureRecognizer(longPress);

        auto swipe = UISwipeGestureRecognizer::initWithTarget(window, sel_swipeUpGestureFired);
        swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
        containerView->addGestureRecognizer(swipe);

        auto* center = NSNotificationCenter::defaultCenter();
        // Both notifications run deviceRotated, so a status-bar style update also reapplies the
        // orientation transform.
        center->addObserver(window, sel_deviceRotated, std::string("UIDeviceOrientationDidChangeNotification"), nullptr);
        center->addObserver(window, sel_deviceRotated, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);
    }

    // A status bar window gets a strip as wide as the window, at the origin. A root scene window
    // gets its whole bounds.
    if (kind == WindowKind::StatusBar) {
        // While the selection mode or a platter shows, they own the frame.
        if (!container->editing() && !container->presentingPlatter())
            rt::send(container->view(), UIView::sel_setFrame, CGRectMake(0, 0, window->frame().size.width, tavrin::metrics::statusBarStripHeight));
    } else {
        rt::send(container->view(), UIView::sel_setFrame, window->bounds());
    }
}

// Radians: upside down is pi, landscape right is a quarter turn (pi/2), landscape left is the
// opposite quarter turn. Portrait and any other value give no rotation.
double angleForOrientation(UIInterfaceOrientation orientation)
{
    switch (orientation) {
    case UIInterfaceOrientationPortraitUpsideDown:
        return std::numbers::pi;
    case UIInterfaceOrientationLandscapeRight:
        return std::numbers::pi / 2;
    case UIInterfaceOrientationLandscapeLeft:
        return -std::numbers::pi / 2;
    default:
        return 0;
    }
}

void deviceRotated(UIWindow* window, WindowKind kind)
{
    // The window is held until the delayed block runs. A window that has not been laid out yet has
    // no container, and the block then does nothing.
    rt::Ref<UIWindow> held(window);
    platform::dispatch::after(rotationDelay, [held, kind] {
        Container* container = containerOf(held.get());
        if (!container)
            return;
        auto orientation = tavrin::springboard::activeInterfaceOrientation();
        // Only the SpringBoard root scene window hides in landscape. Because setHidden receives
        // isLandscape, returning to portrait shows the pill again.
        if (kind == WindowKind::SpringBoardRootScene && tavrin::startupFlags().hideInLandscape)
            rt::send(container->view(), UIView::sel_setHidden, isLandscape(orientation));
        rt::send(container->view(), UIView::sel_setTransform, CGAffineTransformMakeRotation(angleForOrientation(orientation)));
    });
}

void pillPresentationGestureFired(UIWindow* window, UIGestureRecognizer* recognizer)
{
    Container* container = containerOf(window);
    // A long press acts once, when it begins. It is ignored while a platter shows, and in
    // landscape.
    if (!recognizer || recognizer->state() != UIGestureRecognizerStateBegan || !container || container->presentingPlatter())
        return;
    if (isLandscape(tavrin::springboard::activeInterfaceOrientation()))
        return;
    // Sent through the selector, so the method added to this window class runs.
    rt::send(window, sel_presentPillsForSelection);
}

void swipeGestureFired(UIWindow* window, UIGestureRecognizer* recognizer, WindowKind kind)
{
    // The setting is read again at every swipe, so a change takes effect without a restart.
    auto action = tavrin::SwipeAction(tavrin::readInt(tavrin::key::swipeGesture));
    auto* swipe = rt::cast<UISwipeGestureRecognizer>(recognizer);
    if (!swipe || swipe->direction() != UISwipeGestureRecognizerDirectionLeft)
        return;
    // Every action but showing the time opens the selection mode.
    if (action != tavrin::SwipeAction::ShowTime) {
        rt::send(window, sel_presentPillsForSelection);
        return;
    }
    // Held by reference, so the container outlives the five-second delay in the block below.
    rt::Ref<Container> container(containerOf(window));
    if (!container)
        return;
    // In the SpringBoard root scene window, the reset pill stays. In other windows the previous
    // pill comes back after five seconds.
    if (kind == WindowKind::SpringBoardRootScene) {
        rt::send(container.get(), TavrinPillContainer::sel_resetActivePill);
        return;
    }
    // The time shows for a while, then the previous pill comes back as primary.
    std::string previous = container->activePillIdentifier();
    rt::send(container.get(), TavrinPillContainer::sel_resetActivePill);
    platform::dispatch::after(swipeRestoreDelay, [container, previous] {
        rt::send(container.get(), TavrinPillContainer::sel_requestPillForIdentifier_primary, previous, true);
    });
}

void presentPillsForSelection(UIWindow* window)
{
    Container* container = containerOf(window);
    if (!container)
        return;
    // Editing is set before the frame changes. layoutWindow then leaves this full-screen frame
    // alone on a status bar window's later layout passes.
    container->setEditing(true);
    CGRect screen = UIScreen::mainScreen()->bounds();
    rt::send(container->view(), UIView::sel_setFrame, CGRectMake(0, 0, screen.size.width, screen.size.height));
    rt::send(container, TavrinPillContainer::sel_presentPillsForSelection);
}

}

// The three window classes share one family of entries; only the kind differs.
#define TAVRIN_PILL_WINDOW(group, className, kind)                                                                 \
    TAVRIN_HOOK(group, className, "layoutSubviews", [](const tavrin::Original<void()>& original, UIWindow* self) { \
        original(self);                                                                                          \
        layoutWindow(self, kind);                                                                                \
    });                                                                                                          \
    TAVRIN_ADD_METHOD(group, className, "deviceRotated", [](UIWindow* self) { deviceRotated(self, kind); });      \
    TAVRIN_ADD_METHOD(group, className, "presentPillsForSelection", [](UIWindow* self) { presentPillsForSelection(self); }); \
    TAVRIN_ADD_METHOD(group, className, "pillPresentationGestureFired:",                                         \
        [](UIWindow* self, UIGestureRecognizer* recognizer) { pillPresentationGestureFired(self, recognizer); });  \
    TAVRIN_ADD_METHOD(group, className, "swipeUpGestureFired:",                                                  \
        [](UIWindow* self, UIGestureRecognizer* recognizer) { swipeGestureFired(self, recognizer, kind); });       \
    TAVRIN_ADD_PROPERTY(group, className, "pillContainerViewController", TavrinPillContainerViewController*)

// Each line gives its class one layoutSubviews replacement, four added methods and the container
// property, with the kind fixed in every body. The root scene windows are installed with the
// SpringBoard group; the status bar window is installed only below iOS 13.
TAVRIN_PILL_WINDOW(SpringBoard, "SBRootSceneWindow", WindowKind::SpringBoardRootScene)
TAVRIN_PILL_WINDOW(SpringBoard, "UIRootSceneWindow", WindowKind::RootScene)
TAVRIN_PILL_WINDOW(SpringBoardBelow13, "UIStatusBarWindow", WindowKind::StatusBar)

// The status bar window never hides: the pill lives in it.
TAVRIN_HOOK(SpringBoardBelow13, "UIStatusBarWindow", "setHidden:",
    [](const tavrin::Original<void(bool)>& original, UIWindow* self, bool) { original(self, false); });

// The home screen coming into view asks the active pill to refresh.
TAVRIN_HOOK(SpringBoard, "SBHomeScreenViewController", "viewWillAppear:",
    [](const tavrin::Original<void(bool)>& original, UIViewController* self, bool animated) {
        // The system's own appearance work runs first. The refresh notification is posted with no
        // object.
        original(self, animated);
        NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::updatePill, nullptr);
    });
