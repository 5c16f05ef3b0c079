#pragma once

// One finger on the screen, from touch-down to lift. The touch is bound to
// the view that hit testing found when it went down and stays with that view
// wherever the finger moves.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"

class UIView;
class UIWindow;

enum UITouchPhase : long {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class UITouch : public NSObject {
    RT_DECLARE_CLASS(UITouch)
public:
    static inline const rt::Sel<CGPoint(UIView*)> sel_locationInView { "locationInView:" };
    static inline const rt::Sel<CGPoint(UIView*)> sel_previousLocationInView { "previousLocationInView:" };
    static inline const rt::Sel<UIView*()> sel_view { "view" };
    static inline const rt::Sel<UIWindow*()> sel_window { "window" };
    static inline const rt::Sel<long()> sel_phase { "phase" };
    static inline const rt::Sel<double()> sel_timestamp { "timestamp" };
    static inline const rt::Sel<unsigned long()> sel_tapCount { "tapCount" };

    UITouch() = default;
    ~UITouch() override;

    // Points in the coordinate space of `view`; null means screen points.
    CGPoint locationInView(UIView* view) const;
    CGPoint previousLocationInView(UIView* view) const;
    UIView* view() const { return m_view.get(); }
    UIWindow* window() const { return m_window.get(); }
    long phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    unsigned long tapCount() const { return 1; }

    // Where the finger went down, in screen points, and when.
    CGPoint startLocation() const { return m_start; }
    double startTimestamp() const { return m_startTimestamp; }

    // Set by touch delivery.
    void begin(UIView* view, UIWindow* window, CGPoint screenPoint, double timestamp);
    void update(CGPoint screenPoint, double timestamp, long phase);

private:
    rt::Ref<UIView> m_view;
    rt::Ref<UIWindow> m_window;
    CGPoint m_location {};
    CGPoint m_previous {};
    CGPoint m_start {};
    double m_timestamp { 0 };
    double m_startTimestamp { 0 };
    long m_phase { UITouchPhaseBegan };
};

namespace platform {
// Converts a screen point into the coordinate space of a view (null: the
// screen), undoing every frame, bounds and transform on the way.
CGPoint convertScreenPointToView(CGPoint screenPoint, UIView* view);
}
