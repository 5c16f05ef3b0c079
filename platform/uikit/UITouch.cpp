/*
 * Holds one touch's view, window, positions and times, all stored in screen points. begin records
 * the starting state, and update shifts the current position into the previous one before taking
 * the new point. The locationInView methods convert the stored screen points when they are called,
 * so the result reflects the view's geometry at that moment.
 */
#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

RT_DEFINE_CLASS(UITouch, NSObject)
{
    rt::addMethod(cls, sel_locationInView, &UITouch::locationInView);
    rt::addMethod(cls, sel_previousLocationInView, &UITouch::previousLocationInView);
    rt::addMethod(cls, sel_view, &UITouch::view);
    rt::addMethod(cls, sel_window, &UITouch::window);
    rt::addMethod(cls, sel_phase, &UITouch::phase);
    rt::addMethod(cls, sel_timestamp, &UITouch::timestamp);
    rt::addMethod(cls, sel_tapCount, &UITouch::tapCount);
}

UITouch::~UITouch() = default;

CGPoint UITouch::locationInView(UIView* view) const
{
    return platform::convertScreenPointToView(m_location, view);
}

CGPoint UITouch::previousLocationInView(UIView* view) const
{
    return platform::convertScreenPointToView(m_previous, view);
}

void UITouch::begin(UIView* view, UIWindow* window, CGPoint screenPoint, double timestamp)
{
    m_view = rt::Ref<UIView>(view);
    m_window = rt::Ref<UIWindow>(window);
    // All three points start equal, so previousLocationInView matches locationInView until the
    // first update.
    m_location = m_previous = m_start = screenPoint;
    m_timestamp = m_startTimestamp = timestamp;
    m_phase = UITouchPhaseBegan;
}

void UITouch::update(CGPoint screenPoint, double timestamp, long phase)
{
    // The start point and start time are left alone, so they keep describing touch-down.
    m_previous = m_location;
    m_location = screenPoint;
    m_timestamp = timestamp;
    m_phase = phase;
}

namespace platform {

CGPoint convertScreenPointToView(CGPoint screenPoint, UIView* view)
{
    // A view converts from "no view" out of screen points, through its window.
    return view ? view->convertPointFrom(screenPoint, nullptr) : screenPoint;
}

}
