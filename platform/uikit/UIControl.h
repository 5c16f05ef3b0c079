#pragma once

// Controls: views that track a touch themselves and turn it into control
// events, sent as target/action pairs.
//
// A touch that goes down in a control (or in one of its private subviews) is
// tracked by the control from touch-down to lift: beginTracking, then
// continueTracking for each move, then endTracking, or cancelTracking when a
// gesture recognizer takes the touch. The base sends touch-down, drag and
// touch-up-inside/outside events; subclasses decide what else a touch means.
// A disabled control tracks nothing.
//
// Tap recognizers of the control's ancestors do not get a touch that starts
// in a control, so a button inside a tappable view still works as a button.

#include "platform/uikit/UIView.h"

#include <vector>

class UITouch;
class UIEvent;
class UIGestureRecognizer;

enum UIControlEvents : unsigned long {
    UIControlEventTouchDown = 1ul << 0,
    UIControlEventTouchDownRepeat = 1ul << 1,
    UIControlEventTouchDragInside = 1ul << 2,
    UIControlEventTouchDragOutside = 1ul << 3,
    UIControlEventTouchDragEnter = 1ul << 4,
    UIControlEventTouchDragExit = 1ul << 5,
    UIControlEventTouchUpInside = 1ul << 6,
    UIControlEventTouchUpOutside = 1ul << 7,
    UIControlEventTouchCancel = 1ul << 8,
    UIControlEventValueChanged = 1ul << 12,
    UIControlEventPrimaryActionTriggered = 1ul << 13,
    UIControlEventEditingDidBegin = 1ul << 16,
    UIControlEventEditingChanged = 1ul << 17,
    UIControlEventEditingDidEnd = 1ul << 18,
    UIControlEventEditingDidEndOnExit = 1ul << 19,
    UIControlEventAllTouchEvents = 0x00000FFFul,
    UIControlEventAllEditingEvents = 0x000F0000ul,
    UIControlEventAllEvents = 0xFFFFFFFFul,
};

enum UIControlState : unsigned long {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1ul << 0,
    UIControlStateDisabled = 1ul << 1,
    UIControlStateSelected = 1ul << 2,
};

enum UIControlContentHorizontalAlignment : long {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft = 1,
    UIControlContentHorizontalAlignmentRight = 2,
};

class UIControl : public UIView {
    RT_DECLARE_CLASS(UIControl)
public:
    static inline const rt::Sel<void(rt::Object*, rt::SEL, unsigned long)> sel_addTarget_action_forControlEvents { "addTarget:action:forControlEvents:" };
    static inline const rt::Sel<void(rt::Object*, rt::SEL, unsigned long)> sel_removeTarget_action_forControlEvents { "removeTarget:action:forControlEvents:" };
    static inline const rt::Sel<void(unsigned long)> sel_sendActionsForControlEvents { "sendActionsForControlEvents:" };
    static inline const rt::Sel<void(rt::SEL, rt::Object*, UIEvent*)> sel_sendAction_to_forEvent { "sendAction:to:forEvent:" };
    static inline const rt::Sel<bool()> sel_isEnabled { "isEnabled" };
    static inline const rt::Sel<void(bool)> sel_setEnabled { "setEnabled:" };
    static inline const rt::Sel<bool()> sel_isSelected { "isSelected" };
    static inline const rt::Sel<void(bool)> sel_setSelected { "setSelected:" };
    static inline const rt::Sel<bool()> sel_isHighlighted { "isHighlighted" };
    static inline const rt::Sel<void(bool)> sel_setHighlighted { "setHighlighted:" };
    static inline const rt::Sel<bool()> sel_isTracking { "isTracking" };
    static inline const rt::Sel<bool()> sel_isTouchInside { "isTouchInside" };
    static inline const rt::Sel<long()> sel_contentVerticalAlignment { "contentVerticalAlignment" };
    static inline const rt::Sel<void(long)> sel_setContentVerticalAlignment { "setContentVerticalAlignment:" };
    static inline const rt::Sel<long()> sel_contentHorizontalAlignment { "contentHorizontalAlignment" };
    static inline const rt::Sel<void(long)> sel_setContentHorizontalAlignment { "setContentHorizontalAlignment:" };
    // Touch delivery to views that track touches themselves (the device has
    // one finger, so one touch rather than a set).
    static inline const rt::Sel<void(UITouch*, UIEvent*)> sel_touchesBegan_withEvent { "touchesBegan:withEvent:" };
    static inline const rt::Sel<void(UITouch*, UIEvent*)> sel_touchesMoved_withEvent { "touchesMoved:withEvent:" };
    static inline const rt::Sel<void(UITouch*, UIEvent*)> sel_touchesEnded_withEvent { "touchesEnded:withEvent:" };
    static inline const rt::Sel<void(UITouch*, UIEvent*)> sel_touchesCancelled_withEvent { "touchesCancelled:withEvent:" };
    static inline const rt::Sel<bool(UIGestureRecognizer*)> sel_gestureRecognizerShouldBegin { "gestureRecognizerShouldBegin:" };

    UIControl();
    ~UIControl() override;

    void addTarget(rt::Object* target, rt::SEL action, unsigned long events);
    // A null target matches every target, a null action every action.
    void removeTarget(rt::Object* target, rt::SEL action, unsigned long events);
    // Sends the actions registered for any of the events (through the runtime).
    void sendActionsForControlEvents(unsigned long events);
    // Sends one action; a null target goes up the responder chain to the
    // first object that implements the action.
    void sendAction(rt::SEL action, rt::Object* target, UIEvent* event);
    // The number of target/action pairs registered for any of the events.
    size_t numberOfActionsForControlEvents(unsigned long events) const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    bool isSelected() const { return m_selected; }
    void setSelected(bool);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool);
    unsigned long state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    long contentVerticalAlignment() const { return m_contentVerticalAlignment; }
    void setContentVerticalAlignment(long alignment) { m_contentVerticalAlignment = alignment; }
    long contentHorizontalAlignment() const { return m_contentHorizontalAlignment; }
    void setContentHorizontalAlignment(long alignment) { m_contentHorizontalAlignment = alignment; }

    void touchesBegan(UITouch*, UIEvent*);
    void touchesMoved(UITouch*, UIEvent*);
    void touchesEnded(UITouch*, UIEvent*);
    void touchesCancelled(UITouch*, UIEvent*);
    bool gestureRecognizerShouldBegin(UIGestureRecognizer*);

protected:
    // Tracking of one touch; a subclass overrides what it needs and calls up.
    // beginTracking answers whether the control tracks this touch at all.
    virtual bool beginTracking(UITouch*, UIEvent*);
    virtual bool continueTracking(UITouch*, UIEvent*);
    virtual void endTracking(UITouch*, UIEvent*);
    virtual void cancelTracking(UIEvent*);
    // Whether a tap recognizer of an ancestor may take a touch that starts in
    // this control; controls that read drags refuse swipes too.
    virtual bool allowsAncestorRecognizer(UIGestureRecognizer*) const;
    // The look follows the state (enabled, highlighted, selected).
    virtual void stateDidChange();
    // Whether a touch at this point (in the control's space) counts as inside.
    bool isInside(CGPoint) const;

private:
    struct Action {
        // Not retained, as on the platform. A null target (as opposed to one
        // that has gone away) sends up the responder chain.
        rt::Weak<rt::Object> target;
        bool toResponderChain;
        rt::SEL action;
        unsigned long events;
    };
    std::vector<Action> m_actions;
    // The event of the touch being tracked, for the actions it causes.
    rt::Ref<UIEvent> m_event;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    long m_contentVerticalAlignment { 0 };
    long m_contentHorizontalAlignment { 0 };
};
