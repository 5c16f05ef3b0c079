#pragma once

// Gesture recognizers.
//
// A recognizer belongs to one view and watches the touches that go down in
// that view or its subviews. It starts in the possible state and either fails
// or recognises; when it recognises, the other recognizers watching the same
// touch fail and the touched view's own tracking is cancelled. Each change
// that matters (began, changed, ended, cancelled) sends the action to every
// target: with the recognizer as argument when the target's method takes one,
// without arguments otherwise. Targets are not retained.
//
// States stay as the last touch left them until the next touch goes down.
// Main thread only; timing comes from the run loop's clock.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"

#include <vector>

class UIView;
class UITouch;
class UIEvent;

enum UIGestureRecognizerState : long {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizer : public NSObject {
    RT_DECLARE_CLASS(UIGestureRecognizer)
public:
    static inline const rt::Sel<rt::Object*(rt::Object*, rt::SEL)> sel_initWithTarget_action { "initWithTarget:action:" };
    static inline const rt::Sel<void(rt::Object*, rt::SEL)> sel_addTarget_action { "addTarget:action:" };
    static inline const rt::Sel<void(rt::Object*, rt::SEL)> sel_removeTarget_action { "removeTarget:action:" };
    static inline const rt::Sel<UIGestureRecognizerState()> sel_state { "state" };
    static inline const rt::Sel<UIView*()> sel_view { "view" };
    static inline const rt::Sel<bool()> sel_isEnabled { "isEnabled" };
    static inline const rt::Sel<void(bool)> sel_setEnabled { "setEnabled:" };
    static inline const rt::Sel<bool()> sel_cancelsTouchesInView { "cancelsTouchesInView" };
    static inline const rt::Sel<void(bool)> sel_setCancelsTouchesInView { "setCancelsTouchesInView:" };
    static inline const rt::Sel<CGPoint(UIView*)> sel_locationInView { "locationInView:" };
    static inline const rt::Sel<unsigned long()> sel_numberOfTouches { "numberOfTouches" };
    static inline const rt::Sel<void()> sel_reset { "reset" };

    UIGestureRecognizer() = default;
    ~UIGestureRecognizer() override;

    rt::Object* initWithTarget(rt::Object* target, rt::SEL action);
    void addTarget(rt::Object* target, rt::SEL action);
    void removeTarget(rt::Object* target, rt::SEL action);

    UIGestureRecognizerState state() const { return m_state; }
    UIView* view() const { return m_view.get(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    // Where the touch is now (or was when it lifted), in the view's space.
    CGPoint locationInView(UIView* view) const;
    unsigned long numberOfTouches() const;

    // Called by UIView when the recognizer is added to or removed from it.
    void setView(UIView*);

    // Touch delivery (TouchInput). A subclass decides in these when it
    // recognises or fails; the base keeps the touch for locationInView.
    virtual void touchesBegan(UITouch*, UIEvent*);
    virtual void touchesMoved(UITouch*, UIEvent*);
    virtual void touchesEnded(UITouch*, UIEvent*);
    virtual void touchesCancelled(UITouch*, UIEvent*);
    // Back to the possible state before a new touch; subclasses drop their
    // per-touch state here (and call up).
    virtual void reset();

    // Whether the recognizer is still in the running for the current touch.
    bool isTracking() const;
    // Makes a recognizer that has not recognised fail, and one that has
    // begun a continuous gesture cancel.
    void failOrCancel();

protected:
    // Moves to a new state, sends the action where the state calls for it
    // and, on recognising, makes the other recognizers of the touch fail.
    void setState(UIGestureRecognizerState state);
    UITouch* currentTouch() const { return m_touch.get(); }

private:
    struct Target {
        rt::Weak<rt::Object> target;
        rt::SEL action;
    };
    void sendActions();

    std::vector<Target> m_targets;
    rt::Weak<UIView> m_view;
    rt::Ref<UITouch> m_touch;
    UIGestureRecognizerState m_state { UIGestureRecognizerStatePossible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
};
