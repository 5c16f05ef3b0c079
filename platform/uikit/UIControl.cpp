/*
 * Base of every control: a target-action table plus a touch state machine. The touch handlers
 * update the highlight and inside flag, call the tracking hooks for subclasses, and fire control
 * events through sendActionsForControlEvents. That method routes each matching entry through
 * sendAction, either to its weak target or along the responder chain. m_event is set at touch-down
 * and cleared at the end or cancel; a move, end or cancel without it is ignored. Enabled, selected
 * and highlighted changes all call stateDidChange.
 */
#include "platform/uikit/UIControl.h"

#include "platform/uikit/ActionSending.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITouch.h"

RT_DEFINE_CLASS(UIControl, UIView)
{
    rt::addMethod(cls, sel_addTarget_action_forControlEvents, &UIControl::addTarget);
    rt::addMethod(cls, sel_removeTarget_action_forControlEvents, &UIControl::removeTarget);
    rt::addMethod(cls, sel_sendActionsForControlEvents, &UIControl::sendActionsForControlEvents);
    rt::addMethod(cls, sel_sendAction_to_forEvent, &UIControl::sendAction);
    rt::addMethod(cls, sel_isEnabled, &UIControl::isEnabled);
    rt::addMethod(cls, sel_setEnabled, &UIControl::setEnabled);
    rt::addMethod(cls, sel_isSelected, &UIControl::isSelected);
    rt::addMethod(cls, sel_setSelected, &UIControl::setSelected);
    rt::addMethod(cls, sel_isHighlighted, &UIControl::isHighlighted);
    rt::addMethod(cls, sel_setHighlighted, &UIControl::setHighlighted);
    rt::addMethod(cls, sel_isTracking, &UIControl::isTracking);
    rt::addMethod(cls, sel_isTouchInside, &UIControl::isTouchInside);
    rt::addMethod(cls, sel_contentVerticalAlignment, &UIControl::contentVerticalAlignment);
    rt::addMethod(cls, sel_setContentVerticalAlignment, &UIControl::setContentVerticalAlignment);
    rt::addMethod(cls, sel_contentHorizontalAlignment, &UIControl::contentHorizontalAlignment);
    rt::addMethod(cls, sel_setContentHorizontalAlignment, &UIControl::setContentHorizontalAlignment);
    rt::addMethod(cls, sel_touchesBegan_withEvent, &UIControl::touchesBegan);
    rt::addMethod(cls, sel_touchesMoved_withEvent, &UIControl::touchesMoved);
    rt::addMethod(cls, sel_touchesEnded_withEvent, &UIControl::touchesEnded);
    rt::addMethod(cls, sel_touchesCancelled_withEvent, &UIControl::touchesCancelled);
    rt::addMethod(cls, sel_gestureRecognizerShouldBegin, &UIControl::gestureRecognizerShouldBegin);
}

UIControl::UIControl() = default;
UIControl::~UIControl() = default;

void UIControl::addTarget(rt::Object* target, rt::SEL action, unsigned long events)
{
    // A null action or an empty event mask adds nothing.
    if (!action || !events)
        return;
    for (auto& entry : m_actions) {
        // Same action and same target merge their masks: TouchDown then TouchUpInside gives one
        // entry with both bits. Comparing toResponderChain keeps a nil-target entry apart from one
        // whose weak target has died, though both read null.
        if (entry.action == action && entry.toResponderChain == !target && entry.target.get() == target) {
            entry.events |= events;
            return;
        }
    }
    // The target is held weakly, so the control does not keep it alive.
    m_actions.push_back({ rt::Weak<rt::Object>(target), !target, action, events });
}

void UIControl::removeTarget(rt::Object* target, rt::SEL action, unsigned long events)
{
    for (auto& entry : m_actions) {
        // A null target or null action matches any entry. Only the given bits are removed: an
        // entry for Down|UpInside that loses UpInside keeps Down.
        if ((!target || entry.target.get() == target) && (!action || entry.action == action))
            entry.events &= ~events;
    }
    // Entries whose target has gone away are dropped on the way.
    std::erase_if(m_actions, [](const Action& entry) {
        return !entry.events || (!entry.toResponderChain && !entry.target.get());
    });
}

size_t UIControl::numberOfActionsForControlEvents(unsigned long events) const
{
    size_t count = 0;
    for (const auto& entry : m_actions) {
        // Counts entries, not calls; entries whose target has died are left out.
        if ((entry.events & events) && (entry.toResponderChain || entry.target.get()))
            ++count;
    }
    return count;
}

void UIControl::sendActionsForControlEvents(unsigned long events)
{
    // Keeps the control alive if an action releases it, and holds the event in case a handler
    // resets m_event.
    rt::Ref<UIControl> protect(this);
    rt::Ref<UIEvent> event = m_event;
    // Actions may add or remove actions.
    auto actions = m_actions;
    for (const auto& entry : actions) {
        if (!(entry.events & events))
            continue;
        // Locked for the call, so the target lives through it. A responder-chain entry passes
        // null, which sendAction takes as the cue to walk the chain.
        rt::Ref<rt::Object> target = entry.target.lock();
        if (!target && !entry.toResponderChain)
            continue;
        // Sent through the runtime, so a subclass override of sendAction:to:forEvent: sees every
        // action.
        rt::send(this, sel_sendAction_to_forEvent, entry.action, target.get(), event.get());
    }
}

void UIControl::sendAction(rt::SEL action, rt::Object* target, UIEvent* event)
{
    auto deliver = [&](rt::Object* receiver) {
        return platform::sendAction<UIButton, UISegmentedControl, UISlider, UISwitch, UITextField, UIControl, UIView>(
            receiver, action, this, event);
    };
    if (target) {
        deliver(target);
        return;
    }
    // The walk starts at the control itself; if no responder answers the action, the action is
    // dropped.
    for (UIResponder* responder = this; responder; responder = rt::send(responder, UIResponder::sel_nextResponder)) {
        if (rt::respondsTo(responder, action)) {
            deliver(responder);
            return;
        }
    }
}

void UIControl::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Disabling clears the highlight in the same change, so one stateDidChange covers both.
    if (!enabled)
        m_highlighted = false;
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

unsigned long UIControl::state() const
{
    unsigned long state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

bool UIControl::isInside(CGPoint point) const
{
    // No slack around the bounds: a drag one point past the edge counts as outside.
    return CGRectContainsPoint(bounds(), point);
}

void UIControl::touchesBegan(UITouch* touch, UIEvent* event)
{
    // A disabled control leaves m_event null at touch-down, so the move and lift of that touch are
    // ignored too.
    if (!m_enabled)
        return;
    rt::Ref<UIControl> protect(this);
    m_event = rt::Ref<UIEvent>(event);
    m_touchInside = true;
    // The answer decides whether continueTracking and endTracking are called for the rest of the
    // touch.
    m_tracking = beginTracking(touch, event);
    // Sent through the runtime so that a subclass override of setHighlighted runs.
    rt::send(this, sel_setHighlighted, true);
    sendActionsForControlEvents(UIControlEventTouchDown);
}

void UIControl::touchesMoved(UITouch* touch, UIEvent* event)
{
    if (!m_enabled || !m_event)
        return;
    rt::Ref<UIControl> protect(this);
    m_event = rt::Ref<UIEvent>(event);
    bool wasInside = m_touchInside;
    m_touchInside = isInside(touch->locationInView(this));
    rt::send(this, sel_setHighlighted, m_touchInside);
    if (m_tracking)
        m_tracking = continueTracking(touch, event);
    // Moving from inside to outside fires DragOutside|DragExit; staying inside fires DragInside
    // alone.
    unsigned long events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (m_touchInside != wasInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(UITouch* touch, UIEvent* event)
{
    if (!m_enabled || !m_event)
        return;
    rt::Ref<UIControl> protect(this);
    m_event = rt::Ref<UIEvent>(event);
    m_touchInside = isInside(touch->locationInView(this));
    if (m_tracking)
        endTracking(touch, event);
    m_tracking = false;
    rt::send(this, sel_setHighlighted, false);
    // The final location decides the event: a lift inside the bounds fires TouchUpInside, one
    // outside fires TouchUpOutside.
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
    m_touchInside = false;
    // Clearing the event marks the touch finished, so a later cancel is ignored.
    m_event = nullptr;
}

void UIControl::touchesCancelled(UITouch*, UIEvent* event)
{
    // Only m_event is checked, not m_enabled, so a control disabled in mid-touch still receives
    // its cancel events.
    if (!m_event)
        return;
    rt::Ref<UIControl> protect(this);
    m_event = rt::Ref<UIEvent>(event);
    if (m_tracking)
        cancelTracking(event);
    m_tracking = false;
    m_touchInside = false;
    rt::send(this, sel_setHighlighted, false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
    m_event = nullptr;
}

bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    // A null recognizer, the control's own recognizers, and any recognizer while the control is
    // disabled are all allowed.
    if (!recognizer || recognizer->view() == this || !m_enabled)
        return true;
    return allowsAncestorRecognizer(recognizer);
}

bool UIControl::beginTracking(UITouch*, UIEvent*) { return true; }

bool UIControl::continueTracking(UITouch*, UIEvent*) { return true; }

void UIControl::endTracking(UITouch*, UIEvent*) { }

void UIControl::cancelTracking(UIEvent*) { }

bool UIControl::allowsAncestorRecognizer(UIGestureRecognizer* recognizer) const
{
    // By default ancestor tap recognizers, subclasses included, are kept from starting; other
    // kinds such as pans are allowed.
    return !rt::isKindOf(recognizer, UITapGestureRecognizer::classObject());
}

void UIControl::stateDidChange() { }
