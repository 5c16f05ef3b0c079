/*
 * Builds timers that either call a block or send a selector to a target, and drives their firing.
 * Every factory goes through make, which fills in a NaN fire date and clamps the interval. The
 * scheduled variants then hand the new timer to the current run loop. Firing goes through callOut,
 * after which a one-shot timer invalidates itself. On the run-loop path, a repeating timer works
 * out its next due date from the time it was scheduled and re-adds itself. m_runLoop and
 * m_scheduledID link a timer to its run-loop entry, and invalidate and setFireDate cancel that
 * entry before changing it.
 */
#include "NSTimer.h"

#include "NSRunLoop.h"

#include <cmath>

RT_DEFINE_CLASS(NSTimer, NSObject)
{
    rt::addMethod(cls, sel_invalidate, &NSTimer::invalidate, "v@:");
    rt::addMethod(cls, sel_isValid, &NSTimer::isValid, "B@:");
    rt::addMethod(cls, sel_fire, &NSTimer::fire, "v@:");
}

namespace {

// The system never repeats faster than this.
constexpr double minimumInterval = 0.0001;

}

rt::Ref<NSTimer> NSTimer::make(double fireDate, double interval, bool repeats)
{
    auto timer = rt::make<NSTimer>();
    // A NaN fire date means the current run loop's present time.
    timer->m_fireDate = std::isnan(fireDate) ? NSRunLoop::currentRunLoop()->now() : fireDate;
    timer->m_repeats = repeats;
    // A NaN interval counts as 0. A repeating timer is raised to at least minimumInterval so each
    // reschedule moves forward (0 becomes 0.0001), while a one-shot timer only has a negative
    // value raised to 0.
    timer->m_interval = repeats ? std::max(std::isnan(interval) ? 0.0 : interval, minimumInterval) : std::max(std::isnan(interval) ? 0.0 : interval, 0.0);
    return timer;
}

rt::Ref<NSTimer> NSTimer::timerWithFireDate(double fireDate, double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats)
{
    auto timer = make(fireDate, interval, repeats);
    timer->m_target = rt::Ref<rt::Object>(target);
    timer->m_selector = selector;
    timer->m_userInfo = std::move(userInfo);
    return timer;
}

rt::Ref<NSTimer> NSTimer::timerWithFireDate(double fireDate, double interval, bool repeats, Block block)
{
    auto timer = make(fireDate, interval, repeats);
    timer->m_block = std::move(block);
    return timer;
}

rt::Ref<NSTimer> NSTimer::timerWithTimeInterval(double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats)
{
    // The first firing waits the same clamped interval; the raw interval is passed on and clamped
    // again in make.
    double delay = std::max(std::isnan(interval) ? 0.0 : interval, repeats ? minimumInterval : 0.0);
    return timerWithFireDate(NSRunLoop::currentRunLoop()->now() + delay, interval, target, selector, std::move(userInfo), repeats);
}

rt::Ref<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Block block)
{
    double delay = std::max(std::isnan(interval) ? 0.0 : interval, repeats ? minimumInterval : 0.0);
    return timerWithFireDate(NSRunLoop::currentRunLoop()->now() + delay, interval, repeats, std::move(block));
}

rt::Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, rt::Object* target, rt::SEL selector, Value userInfo, bool repeats)
{
    auto timer = timerWithTimeInterval(interval, target, selector, std::move(userInfo), repeats);
    NSRunLoop::currentRunLoop()->addTimer(timer);
    return timer;
}

rt::Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block)
{
    auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
    NSRunLoop::currentRunLoop()->addTimer(timer);
    return timer;
}

void NSTimer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_runLoop && m_scheduledID) {
        // The run loop's share may be the last one; keep the timer until done here.
        rt::Ref<NSTimer> keep(this);
        m_runLoop->cancel(m_scheduledID);
        m_scheduledID = 0;
    }
    // Clearing these is what releases the target and block; the timer object itself may live on.
    m_target = nullptr;
    m_block = nullptr;
}

void NSTimer::setFireDate(double date)
{
    if (!m_valid || std::isnan(date))
        return;
    m_fireDate = date;
    if (!m_runLoop)
        return;
    rt::Ref<NSTimer> keep(this);
    // The old entry is cancelled and the timer re-added at the new date, so a repeating timer's
    // later firings step from there.
    if (m_scheduledID)
        m_runLoop->cancel(m_scheduledID);
    m_scheduledID = 0;
    m_runLoop->addTimer(this);
}

void NSTimer::callOut()
{
    // The target and block stay alive through the call even if it invalidates the timer.
    rt::Ref<NSTimer> keep(this);
    if (m_block) {
        // A copy is called so the block stays intact even if the call clears m_block through
        // invalidate.
        Block block = m_block;
        block(this);
        return;
    }
    rt::Ref<rt::Object> target = m_target;
    if (!target || !m_selector)
        return;
    rt::IMP imp = target->isa()->lookup(m_selector);
    if (!imp)
        return;
    // The signatures are tried in this order; a method of any other signature is not sent and
    // nothing reports it.
    if (imp->accepts(typeid(void(NSTimer*))))
        rt::invoke<void, NSTimer*>(imp, target.get(), m_selector, this);
    else if (imp->accepts(typeid(void(rt::Object*))))
        rt::invoke<void, rt::Object*>(imp, target.get(), m_selector, this);
    else if (imp->accepts(typeid(void())))
        rt::invoke<void>(imp, target.get(), m_selector);
}

void NSTimer::fire()
{
    if (!m_valid)
        return;
    callOut();
    if (!m_repeats)
        invalidate();
}

void NSTimer::fireFromRunLoop(double scheduledTime)
{
    if (!m_valid)
        return;
    rt::Ref<NSTimer> keep(this);
    callOut();
    if (!m_repeats) {
        invalidate();
        return;
    }
    // Rescheduled or invalidated by its own callout: nothing more to do here.
    if (!m_valid || m_scheduledID || !m_runLoop)
        return;
    double now = m_runLoop->now();
    // Stepping from the scheduled time rather than from now keeps the timer's phase.
    double next = scheduledTime + m_interval;
    if (next <= now) {
        // Skips every missed due date at once: scheduled 10, interval 2, now 15.5 gives floor(5.5
        // / 2) + 1 = 3, so next is 16. m_interval cannot be 0 here because make raised it for
        // repeating timers. The loop below covers rounding that leaves next at or before now.
        next = scheduledTime + (std::floor((now - scheduledTime) / m_interval) + 1) * m_interval;
        while (next <= now)
            next += m_interval;
    }
    m_fireDate = next;
    m_runLoop->addTimer(this);
}
