/*
 * Turns host touch and key calls into work items on the main run loop, then hands each phase to
 * gesture recognizers and to one receiving control. A single ActiveTouch slot holds the one
 * finger's touch, event, recognizers and receiver: deliverDown fills it, deliverMoveOrUp feeds it
 * and empties it on lift, and cancelActiveTouch empties it. Recognizers see each phase before the
 * receiver does. gestureRecognizerDidRecognize fails the other recognizers and may clear the
 * receiver, so later phases skip it. Every delivery reads the slot again after calling out,
 * because handlers may start or cancel touches from inside.
 */
#include "platform/uikit/TouchInput.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace platform {

namespace {

// The finger that is down, with everything bound to it at touch-down.
struct ActiveTouch {
    rt::Ref<UITouch> touch;
    rt::Ref<UIEvent> event;
    // Nearest view first.
    std::vector<rt::Ref<UIGestureRecognizer>> recognizers;
    // The view that tracks the touch itself, if any, until a recognizer takes it.
    rt::Ref<UIView> receiver;
};

// A function-local static, so the slot exists on first use; an empty optional means no finger is
// down.
std::optional<ActiveTouch>& activeTouch()
{
    static std::optional<ActiveTouch> touch;
    return touch;
}

void enqueue(std::function<void()> work)
{
    NSRunLoop::mainRunLoop()->perform(std::move(work));
}

double currentTime()
{
    return NSRunLoop::mainRunLoop()->now();
}

bool takesTouches(UIView* view)
{
    // A view with alpha below 0.01 counts as invisible to touches: alpha 0.005 is skipped even
    // when the view is not hidden.
    return !view->isHidden() && view->alpha() >= 0.01 && view->isUserInteractionEnabled();
}

// Walks visibleWindows from the end backwards, so the window on top is asked first. A window whose
// hitTest answers null passes the point to the next window down. The event may be null, as it is
// for hitTestScreen.
UIView* hitTest(CGPoint screenPoint, UIEvent* event)
{
    auto windows = UIWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Holds the window while its hitTest runs.
        rt::Ref<UIWindow> window(*it);
        if (!takesTouches(window))
            continue;
        CGPoint point = convertScreenPointToView(screenPoint, window);
        if (UIView* view = rt::send(window.get(), UIView::sel_hitTest_withEvent, point, event))
            return view;
    }
    return nullptr;
}

void sendToReceiver(const ActiveTouch& active, const rt::Sel<void(UITouch*, UIEvent*)>& sel)
{
    if (active.receiver)
        rt::send(active.receiver.get(), sel, active.touch.get(), active.event.get());
}

void cancelActiveTouch()
{
    auto& slot = activeTouch();
    if (!slot)
        return;
    // The slot is emptied before any cancellation is sent, so a handler that starts a new touch
    // finds it free, and a second cancel finds nothing to cancel.
    ActiveTouch active = std::move(*slot);
    slot.reset();
    // The cancelled phase keeps the touch's last known location rather than a new point.
    active.touch->update(active.touch->locationInView(nullptr), currentTime(), UITouchPhaseCancelled);
    active.event->setTimestamp(active.touch->timestamp());
    for (auto& recognizer : active.recognizers) {
        // Only recognizers still tracking hear the cancellation; ones that already failed or ended
        // are skipped.
        if (recognizer->isTracking())
            recognizer->touchesCancelled(active.touch, active.event);
    }
    sendToReceiver(active, UIControl::sel_touchesCancelled_withEvent);
}

void deliverDown(CGPoint screenPoint)
{
    // One finger: a new touch-down ends whatever touch was still down.
    cancelActiveTouch();

    // The event exists before the hit test so that hitTest:withEvent: can be given it.
    ActiveTouch active;
    active.event = create<UIEvent>();
    double now = currentTime();
    active.event->setTimestamp(now);
    rt::Ref<UIView> hit(hitTest(screenPoint, active.event));
    // A touch-down that hits nothing stores no touch, so the moves and lift that follow are
    // ignored until the next touch-down.
    if (!hit)
        return;
    active.touch = create<UITouch>();
    active.touch->begin(hit, hit->window(), screenPoint, now);

    // Climbs from the hit view to the root. The first view that answers touchesBegan becomes the
    // receiver, and enabled recognizers are appended in climbing order, nearest view first.
    for (UIView* view = hit; view; view = view->superview()) {
        if (!active.receiver && rt::respondsTo(view, UIControl::sel_touchesBegan_withEvent))
            active.receiver = rt::Ref<UIView>(view);
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->isEnabled())
                active.recognizers.push_back(recognizer);
        }
    }
    // Recognizers start afresh with each touch, except a multi-tap that is
    // still waiting for its next tap.
    for (auto& recognizer : active.recognizers) {
        if (recognizer->state() != UIGestureRecognizerStatePossible)
            recognizer->reset();
    }
    // The view that tracks the touch may keep recognizers of its ancestors
    // from taking it (a button inside a tappable view).
    if (active.receiver && rt::respondsTo(active.receiver.get(), UIControl::sel_gestureRecognizerShouldBegin)) {
        for (auto& recognizer : active.recognizers) {
            // Recognizers attached to the receiver itself are never put to it.
            if (recognizer->view() != active.receiver.get()
                && !rt::send(active.receiver.get(), UIControl::sel_gestureRecognizerShouldBegin, recognizer.get()))
                recognizer->failOrCancel();
        }
    }

    // The slot is filled before touchesBegan is sent. A recognizer that recognises right away can
    // then find the touch in gestureRecognizerDidRecognize and clear its receiver.
    activeTouch() = active;
    for (auto& recognizer : active.recognizers) {
        if (recognizer->isTracking())
            recognizer->touchesBegan(active.touch, active.event);
    }
    // A recognizer may already have recognised and taken the touch.
    if (activeTouch() && activeTouch()->receiver)
        sendToReceiver(*activeTouch(), UIControl::sel_touchesBegan_withEvent);
}

void deliverMoveOrUp(CGPoint screenPoint, bool lifted)
{
    auto& slot = activeTouch();
    if (!slot)
        return;
    // A copy keeps the touch and event alive even if a handler replaces or empties the slot.
    ActiveTouch active = *slot;
    active.touch->update(screenPoint, currentTime(), lifted ? UITouchPhaseEnded : UITouchPhaseMoved);
    active.event->setTimestamp(active.touch->timestamp());
    for (auto& recognizer : active.recognizers) {
        if (!recognizer->isTracking())
            continue;
        if (lifted)
            recognizer->touchesEnded(active.touch, active.event);
        else
            recognizer->touchesMoved(active.touch, active.event);
    }
    // The receiver is read again: a recognizer may have taken the touch.
    if (!slot || slot->touch != active.touch)
        return;
    rt::Ref<UIView> receiver = slot->receiver;
    // The slot is emptied before touchesEnded reaches the receiver, so a touch begun from the
    // control's handler is not wiped by this reset.
    if (lifted)
        slot.reset();
    if (receiver)
        rt::send(receiver.get(), lifted ? UIControl::sel_touchesEnded_withEvent : UIControl::sel_touchesMoved_withEvent,
            active.touch.get(), active.event.get());
}

}

void touchDown(CGPoint screenPoint)
{
    screenPoint = sanitized(screenPoint);
    // The point is sanitised now and captured by value; delivery waits until the run loop performs
    // the item.
    enqueue([screenPoint] { deliverDown(screenPoint); });
}

void touchMove(CGPoint screenPoint)
{
    screenPoint = sanitized(screenPoint);
    enqueue([screenPoint] { deliverMoveOrUp(screenPoint, false); });
}

void touchUp(CGPoint screenPoint)
{
    screenPoint = sanitized(screenPoint);
    enqueue([screenPoint] { deliverMoveOrUp(screenPoint, true); });
}

void touchCancel()
{
    enqueue([] { cancelActiveTouch(); });
}

// Runs at once rather than as a work item, with no event, so it sees the state before any queued
// touches are delivered.
UIView* hitTestScreen(CGPoint screenPoint)
{
    return hitTest(sanitized(screenPoint), nullptr);
}

void typeText(std::string text)
{
    enqueue([text = std::move(text)] {
        // The editing field is looked up when the item runs, not when typeText is called.
        if (auto field = rt::Ref<UITextField>(UITextField::editingField()))
            field->insertText(text);
    });
}

void deleteBackward()
{
    enqueue([] {
        if (auto field = rt::Ref<UITextField>(UITextField::editingField()))
            field->deleteBackward();
    });
}

void pressReturn()
{
    enqueue([] {
        if (auto field = rt::Ref<UITextField>(UITextField::editingField()))
            field->returnKeyPressed();
    });
}

namespace detail {

void gestureRecognizerDidRecognize(UIGestureRecognizer* recognizer)
{
    auto& slot = activeTouch();
    if (!slot)
        return;
    auto& recognizers = slot->recognizers;
    // A recognizer that is not among the current touch's recognizers, such as one from a finished
    // touch, is ignored.
    if (std::find(recognizers.begin(), recognizers.end(), rt::Ref<UIGestureRecognizer>(recognizer)) == recognizers.end())
        return;
    // A copy, because failOrCancel and the receiver's cancellation may replace the slot.
    ActiveTouch active = *slot;
    for (auto& other : active.recognizers) {
        if (other.get() != recognizer && other->isTracking())
            other->failOrCancel();
    }
    if (recognizer->cancelsTouchesInView() && active.receiver) {
        // Stop delivering first: the receiver's cancellation may start new touches.
        if (activeTouch() && activeTouch()->touch == active.touch)
            activeTouch()->receiver = nullptr;
        // Sent from the copy, so the receiver still gets touchesCancelled even though the slot's
        // receiver is already cleared.
        sendToReceiver(active, UIControl::sel_touchesCancelled_withEvent);
    }
}

}

}
