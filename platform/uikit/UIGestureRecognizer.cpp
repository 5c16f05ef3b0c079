/*
 * Runs the machinery that all recognizers share: weak target/action pairs, the one touch being
 * watched, and a state that subclasses move with setState. Touches arrive through the touches
 * methods; the begin step keeps the touch for locationInView, and reset clears it before the next
 * touch. setState reports the first recognition through gestureRecognizerDidRecognize and sends
 * actions for began, changed, ended and, after a begun gesture, cancelled. failOrCancel, used on
 * disabling, on a change of view and on a cancelled touch, picks failed or cancelled from the
 * current state.
 */
#include "platform/uikit/UIGestureRecognizer.h"

#include "platform/uikit/ActionSending.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

RT_DEFINE_CLASS(UIGestureRecognizer, NSObject)
{
    rt::addMethod(cls, sel_initWithTarget_action, &UIGestureRecognizer::initWithTarget);
    rt::addMethod(cls, sel_addTarget_action, &UIGestureRecognizer::addTarget);
    rt::addMethod(cls, sel_removeTarget_action, &UIGestureRecognizer::removeTarget);
    rt::addMethod(cls, sel_state, &UIGestureRecognizer::state);
    rt::addMethod(cls, sel_view, &UIGestureRecognizer::view);
    rt::addMethod(cls, sel_isEnabled, &UIGestureRecognizer::isEnabled);
    rt::addMethod(cls, sel_setEnabled, &UIGestureRecognizer::setEnabled);
    rt::addMethod(cls, sel_cancelsTouchesInView, &UIGestureRecognizer::cancelsTouchesInView);
    rt::addMethod(cls, sel_setCancelsTouchesInView, &UIGestureRecognizer::setCancelsTouchesInView);
    rt::addMethod(cls, sel_locationInView, &UIGestureRecognizer::locationInView);
    rt::addMethod(cls, sel_numberOfTouches, &UIGestureRecognizer::numberOfTouches);
    rt::addMethod(cls, sel_reset, &UIGestureRecognizer::reset);
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

rt::Object* UIGestureRecognizer::initWithTarget(rt::Object* target, rt::SEL action)
{
    addTarget(target, action);
    return this;
}

void UIGestureRecognizer::addTarget(rt::Object* target, rt::SEL action)
{
    // Null targets and actions are ignored, and a pair already present is not added twice, so each
    // pair fires once per state change.
    if (!target || !action)
        return;
    for (const auto& entry : m_targets) {
        if (entry.target.get() == target && entry.action == action)
            return;
    }
    m_targets.push_back({ rt::Weak<rt::Object>(target), action });
}

void UIGestureRecognizer::removeTarget(rt::Object* target, rt::SEL action)
{
    std::erase_if(m_targets, [&](const Target& entry) {
        rt::Object* object = entry.target.get();
        // A null target or null action matches everything. Entries whose target has gone away are
        // also removed whenever the action matches.
        return (!target || object == target || !object) && (!action || entry.action == action);
    });
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Only a recognizer still in the running with a touch is stopped; one that has already ended
    // or failed keeps its state.
    if (!enabled && isTracking() && m_touch)
        failOrCancel();
}

CGPoint UIGestureRecognizer::locationInView(UIView* view) const
{
    return m_touch ? m_touch->locationInView(view) : CGPoint {};
}

unsigned long UIGestureRecognizer::numberOfTouches() const
{
    // At most one touch is watched, so the count is 0 or 1.
    return m_touch ? 1 : 0;
}

void UIGestureRecognizer::setView(UIView* view)
{
    if (m_view.get() == view)
        return;
    // Moving to another view stops any touch in progress, which went down under the old view.
    if (m_touch && isTracking())
        failOrCancel();
    m_view = view;
}

void UIGestureRecognizer::touchesBegan(UITouch* touch, UIEvent*)
{
    // Held strongly until reset, so locationInView still answers after the touch lifts.
    m_touch = rt::Ref<UITouch>(touch);
}

void UIGestureRecognizer::touchesMoved(UITouch*, UIEvent*) { }

void UIGestureRecognizer::touchesEnded(UITouch*, UIEvent*) { }

void UIGestureRecognizer::touchesCancelled(UITouch*, UIEvent*)
{
    failOrCancel();
}

void UIGestureRecognizer::reset()
{
    m_state = UIGestureRecognizerStatePossible;
    m_touch = nullptr;
}

bool UIGestureRecognizer::isTracking() const
{
    // Possible counts as tracking, so a recognizer that has not decided yet still holds the touch.
    return m_state == UIGestureRecognizerStatePossible || m_state == UIGestureRecognizerStateBegan
        || m_state == UIGestureRecognizerStateChanged;
}

void UIGestureRecognizer::failOrCancel()
{
    // Ended, cancelled and failed are left unchanged, so calling again after the touch is decided
    // does nothing.
    if (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
    else if (m_state == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    // Keeps the recognizer alive while actions run, since a target may drop the last reference to
    // it.
    rt::Ref<UIGestureRecognizer> protect(this);
    long previous = m_state;
    m_state = state;
    // Only the first step out of possible counts: Possible to Began for a continuous gesture,
    // Possible to Ended for a discrete one; Began to Changed does not report again.
    bool recognised = previous == UIGestureRecognizerStatePossible
        && (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded);
    if (recognised)
        platform::detail::gestureRecognizerDidRecognize(this);
    bool continuing = previous == UIGestureRecognizerStateBegan || previous == UIGestureRecognizerStateChanged;
    switch (state) {
    case UIGestureRecognizerStateBegan:
    case UIGestureRecognizerStateChanged:
    case UIGestureRecognizerStateEnded:
        sendActions();
        break;
    case UIGestureRecognizerStateCancelled:
        // A recognizer cancelled before it began sends nothing, so targets never see a cancel
        // without an earlier began.
        if (continuing)
            sendActions();
        break;
    default:
        break;
    }
}

void UIGestureRecognizer::sendActions()
{
    // A target may add or remove targets from its action.
    auto targets = m_targets;
    for (const auto& entry : targets) {
        rt::Ref<rt::Object> target = entry.target.lock();
        // A target that has gone away is skipped but stays in the list until removeTarget drops
        // it.
        if (!target)
            continue;
        platform::sendAction<UITapGestureRecognizer, UILongPressGestureRecognizer, UISwipeGestureRecognizer,
            UIGestureRecognizer>(target.get(), entry.action, this);
    }
}
