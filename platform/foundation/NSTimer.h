#pragma once

// Timers on a run loop.
//
// A scheduled timer fires at its fire date; a repeating one then moves on by
// its interval from the date it was due (not from when it ran), so it keeps
// its phase. A timer that runs late by several intervals fires once and
// continues at the next due date after the present. The run loop retains a
// timer while it is scheduled, and a timer retains its target (and its
// block) until it is invalidated, as the system does. Use a timer on the
// thread of its run loop.

#include "Value.h"

#include "platform/runtime/NSObject.h"

#include <functional>

class NSRunLoop;

class NSTimer : public NSObject {
    RT_DECLARE_CLASS(NSTimer)
public:
    using Block = std::function<void(NSTimer*)>;

    static inline const rt::Sel<void()> sel_invalidate { "invalidate" };
    static inline const rt::Sel<bool()> sel_isValid { "isValid" };
    static inline const rt::Sel<void()> sel_fire { "fire" };

    // Scheduled on the current run loop. The selector is sent to the target
    // with the timer as argument when the method takes one, else without.
    static rt::Ref<NSTimer> scheduledTimerWithTimeInterval(double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats);
    static rt::Ref<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    // Not scheduled until added to a run loop with NSRunLoop::addTimer.
    static rt::Ref<NSTimer> timerWithTimeInterval(double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats);
    static rt::Ref<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);
    static rt::Ref<NSTimer> timerWithFireDate(double fireDate, double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats);
    static rt::Ref<NSTimer> timerWithFireDate(double fireDate, double interval, bool repeats, Block block);

    // Stops the timer for good and releases its target and block.
    void invalidate();
    bool isValid() const { return m_valid; }
    double fireDate() const { return m_fireDate; }
    // Moves the next firing; the phase of a repeating timer follows it.
    void setFireDate(double);
    // 0 for a one-shot timer.
    double timeInterval() const { return m_repeats ? m_interval : 0.0; }
    bool repeats() const { return m_repeats; }
    const Value& userInfo() const { return m_userInfo; }
    // The target and selector of a timer made with them; null for a block timer.
    rt::Object* target() const { return m_target.get(); }
    rt::SEL selector() const { return m_selector; }
    // Fires now without changing the schedule; a one-shot timer is then invalidated.
    void fire();

private:
    friend class NSRunLoop;
    static rt::Ref<NSTimer> make(double fireDate, double interval, bool repeats);
    void callOut();
    void fireFromRunLoop(double scheduledTime);

    double m_fireDate { 0 };
    double m_interval { 0 };
    bool m_repeats { false };
    bool m_valid { true };
    rt::Ref<rt::Object> m_target;
    rt::SEL m_selector { nullptr };
    Block m_block;
    Value m_userInfo;
    NSRunLoop* m_runLoop { nullptr };
    uint64_t m_scheduledID { 0 };
};
