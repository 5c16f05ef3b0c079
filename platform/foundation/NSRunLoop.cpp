/*
 * Keeps pending work in two indexes under one mutex: a set ordered by (due time, ID) for finding
 * the earliest item, and a map from ID to item for cancelling by ID. Driving methods repeatedly
 * take the earliest due item out under the lock, run it unlocked, then call the commit observers;
 * waitForWork sleeps on the condition variable until woken, stopped or, on the real clock, the
 * next due time. The manual clock is an atomic time moved only by advance and moveClock. The main
 * loop also keeps one day-change item that reschedules itself at each midnight.
 */
#include "NSRunLoop.h"

#include "Clock.h"
#include "NSCalendar.h"
#include "NSNotificationCenter.h"
#include "NSTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

RT_DEFINE_CLASS(NSRunLoop, NSObject) { }

namespace {

double realNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point timePoint(double seconds)
{
    using namespace std::chrono;
    // Far-away deadlines are capped; the loop looks again when it wakes.
    seconds = std::min(seconds, realNow() + 86400.0 * 365);
    return system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(seconds)));
}

}

NSRunLoop* NSRunLoop::mainRunLoop()
{
    // The lambda runs once; the lock is taken because scheduleDayChangeLocked expects the mutex
    // held.
    static NSRunLoop* const s_main = [] {
        NSRunLoop* loop = rt::make<NSRunLoop>().leak();
        loop->m_isMain = true;
        std::lock_guard lock(loop->m_mutex);
        loop->scheduleDayChangeLocked(loop->now());
        return loop;
    }();
    return s_main;
}

bool NSRunLoop::isMainThread()
{
    // On Linux the main thread's thread ID equals the process ID.
    return gettid() == getpid();
}

NSRunLoop* NSRunLoop::currentRunLoop()
{
    if (isMainThread())
        return mainRunLoop();
    // Each other thread gets its own loop, created on its first call and released when the thread
    // exits.
    thread_local rt::Ref<NSRunLoop> t_loop = rt::make<NSRunLoop>();
    return t_loop.get();
}

double NSRunLoop::now() const
{
    if (m_manual.load(std::memory_order_acquire))
        return m_manualTime.load(std::memory_order_acquire);
    return realNow();
}

void NSRunLoop::useManualClock(double startTime)
{
    // The old time is read before switching so shiftPendingWork keeps each item's remaining delay:
    // an item due 5 s after the old now becomes due at startTime + 5.
    double old = now();
    m_manualTime.store(startTime, std::memory_order_release);
    m_manual.store(true, std::memory_order_release);
    shiftPendingWork(old, startTime);
}

void NSRunLoop::useRealClock()
{
    double old = now();
    m_manual.store(false, std::memory_order_release);
    shiftPendingWork(old, realNow());
}

void NSRunLoop::moveClock(double seconds)
{
    // The negated comparison also rejects NaN, as well as zero and negative values.
    if (!usesManualClock() || !(seconds > 0))
        return;
    // Only the time moves; nothing runs here, and wakeUp lets a waiting loop look at its queue
    // again.
    m_manualTime.store(m_manualTime.load() + seconds, std::memory_order_release);
    wakeUp();
}

void NSRunLoop::shiftPendingWork(double oldNow, double newNow)
{
    double delta = newNow - oldNow;
    std::lock_guard lock(m_mutex);
    // The set is keyed by due time, so it is rebuilt after every time shifts; timers' fire dates
    // move by the same delta to stay in step with their items.
    m_queue.clear();
    for (auto& [id, item] : m_items) {
        item.time += delta;
        if (item.timer)
            item.timer->m_fireDate += delta;
        m_queue.emplace(item.time, id);
    }
    // The day change is tied to local midnight rather than to a delay, so it is recomputed from
    // the new time instead of shifted.
    if (m_isMain) {
        cancelLocked(m_dayChangeID);
        scheduleDayChangeLocked(newNow);
    }
    m_wakePending = true;
    m_condition.notify_all();
}

NSRunLoop::WorkID NSRunLoop::scheduleLocked(Item item)
{
    // IDs start at 1 and only grow, so 0 never names work and keys with equal times order by
    // scheduling order.
    WorkID id = m_nextID++;
    m_queue.emplace(item.time, id);
    m_items.emplace(id, std::move(item));
    m_wakePending = true;
    m_condition.notify_all();
    return id;
}

NSRunLoop::WorkID NSRunLoop::scheduleItem(Item item)
{
    std::lock_guard lock(m_mutex);
    return scheduleLocked(std::move(item));
}

NSRunLoop::WorkID NSRunLoop::schedule(double time, std::function<void()> work)
{
    // Empty work is not scheduled and answers 0; a NaN time is treated as now.
    if (!work)
        return 0;
    if (std::isnan(time))
        time = now();
    return scheduleItem({ time, std::move(work), nullptr, false });
}

bool NSRunLoop::cancelLocked(WorkID id)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return false;
    // The set key needs the item's time, which is why the map is consulted first.
    m_queue.erase({ it->second.time, id });
    m_items.erase(it);
    return true;
}

bool NSRunLoop::cancel(WorkID id)
{
    std::lock_guard lock(m_mutex);
    return cancelLocked(id);
}

void NSRunLoop::addTimer(NSTimer* timer)
{
    if (!timer || !timer->isValid())
        return;
    std::lock_guard lock(m_mutex);
    // A timer that is already scheduled is not added twice.
    if (timer->m_scheduledID)
        return;
    timer->m_runLoop = this;
    // The item holds a strong reference, keeping the timer alive while it is scheduled.
    timer->m_scheduledID = scheduleLocked({ timer->m_fireDate, nullptr, rt::Ref<NSTimer>(timer), false });
}

std::optional<NSRunLoop::Item> NSRunLoop::takeDue(double time)
{
    // Times are seconds since 1970 in doubles, which resolve about a quarter
    // of a microsecond today: advancing by 0.1 twice may stop a hair short of
    // work scheduled 0.2 ahead. The manual clock counts such work as due.
    if (usesManualClock())
        time += manualClockTolerance;
    std::lock_guard lock(m_mutex);
    if (m_queue.empty() || m_queue.begin()->first > time)
        return std::nullopt;
    WorkID id = m_queue.begin()->second;
    m_queue.erase(m_queue.begin());
    auto it = m_items.find(id);
    // Set and map change together under the lock, so every key in the set has its item in the map.
    Item item = std::move(it->second);
    m_items.erase(it);
    // Clearing the ID lets addTimer schedule this timer again.
    if (item.timer)
        item.timer->m_scheduledID = 0;
    return item;
}

void NSRunLoop::runItem(Item& item)
{
    // The timer is fired with its scheduled time, not the clock's current time.
    if (item.timer)
        item.timer->fireFromRunLoop(item.time);
    else if (item.work)
        item.work();
    commit();
}

void NSRunLoop::commit()
{
    // Guards against re-entry: a commit reached from inside an observer, for instance through
    // perform, returns at once.
    if (m_committing)
        return;
    m_committing = true;
    // Indexing and copying each observer keeps the loop valid if an observer adds another and the
    // vector reallocates; observers added this way run in the same pass.
    for (size_t i = 0; i < m_commitObservers.size(); ++i) {
        auto observer = m_commitObservers[i];
        observer();
    }
    m_committing = false;
}

void NSRunLoop::addCommitObserver(std::function<void()> observer)
{
    if (observer)
        m_commitObservers.push_back(std::move(observer));
}

void NSRunLoop::perform(std::function<void()> work)
{
    if (work)
        work();
    commit();
}

std::optional<double> NSRunLoop::nextFireTime() const
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.begin()->first;
}

std::vector<rt::Ref<NSTimer>> NSRunLoop::scheduledTimers() const
{
    std::vector<rt::Ref<NSTimer>> timers;
    std::lock_guard lock(m_mutex);
    for (const auto& key : m_queue) {
        auto it = m_items.find(key.second);
        if (it != m_items.end() && it->second.timer && it->second.timer->isValid())
            timers.push_back(it->second.timer);
    }
    return timers;
}

void NSRunLoop::advance(double seconds)
{
    // Negative and NaN amounts become 0.
    if (!(seconds > 0))
        seconds = 0;
    if (!usesManualClock()) {
        runUntilDate(now() + seconds);
        return;
    }
    double target = now() + seconds;
    // Each item moves the clock forward to its own due time before running, never backward and
    // never past the target, so work it schedules is timed from there. Example: clock 100,
    // advance(10), an item due at 103 sets the clock to 103; work it schedules 2 s later is due at
    // 105 and runs in this same call.
    while (auto item = takeDue(target)) {
        if (item->time > m_manualTime.load())
            m_manualTime.store(std::min(item->time, target), std::memory_order_release);
        runItem(*item);
    }
    if (m_manualTime.load() < target)
        m_manualTime.store(target, std::memory_order_release);
    runUntilIdle();
}

void NSRunLoop::runUntilIdle()
{
    while (auto item = takeDue(now()))
        runItem(*item);
    commit();
}

void NSRunLoop::waitForWork(std::optional<double> deadline)
{
    std::unique_lock lock(m_mutex);
    // A wake that arrived while the loop was busy is consumed here instead of being slept through.
    if (m_wakePending) {
        m_wakePending = false;
        return;
    }
    if (m_stopRequested.load())
        return;
    std::optional<double> next;
    if (!m_queue.empty())
        next = m_queue.begin()->first;
    // A manual clock never advances by waiting, so the loop sleeps until woken or stopped even
    // while future items are pending.
    if (usesManualClock()) {
        if (next && *next <= now())
            return;
        m_condition.wait(lock, [&] { return m_wakePending || m_stopRequested.load(); });
    } else {
        // The sleep is bounded by the earlier of the caller's deadline and the next item's time.
        if (deadline && (!next || *deadline < *next))
            next = deadline;
        if (next) {
            if (*next <= now())
                return;
            m_condition.wait_until(lock, timePoint(*next), [&] { return m_wakePending || m_stopRequested.load(); });
        } else {
            m_condition.wait(lock, [&] { return m_wakePending || m_stopRequested.load(); });
        }
    }
    m_wakePending = false;
}

void NSRunLoop::run()
{
    m_stopRequested.store(false);
    while (!m_stopRequested.load()) {
        // Items run one by one until none is due, with stop() checked between items.
        while (!m_stopRequested.load()) {
            auto item = takeDue(now());
            if (!item)
                break;
            runItem(*item);
        }
        if (m_stopRequested.load())
            break;
        waitForWork(std::nullopt);
    }
    m_stopRequested.store(false);
}

void NSRunLoop::runUntilDate(double date)
{
    m_stopRequested.store(false);
    while (!m_stopRequested.load()) {
        while (!m_stopRequested.load()) {
            // Capping at the date keeps items due after it from running even if the clock moves
            // past it while work runs.
            auto item = takeDue(std::min(now(), date));
            if (!item)
                break;
            runItem(*item);
        }
        if (m_stopRequested.load() || now() >= date)
            break;
        waitForWork(date);
    }
    m_stopRequested.store(false);
}

void NSRunLoop::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopRequested.store(true);
    m_condition.notify_all();
}

void NSRunLoop::wakeUp()
{
    std::lock_guard lock(m_mutex);
    m_wakePending = true;
    m_condition.notify_all();
}

void NSRunLoop::scheduleDayChangeLocked(double after)
{
    double midnight = platform::nextLocalMidnight(after);
    // The work reschedules from this midnight and then posts, so exactly one day-change item stays
    // pending; the main loop, captured as this, is never released.
    Item item { midnight, [this, midnight] { postDayChange(midnight); }, nullptr, true };
    m_dayChangeID = scheduleLocked(std::move(item));
}

void NSRunLoop::rescheduleDayChange()
{
    if (!m_isMain)
        return;
    std::lock_guard lock(m_mutex);
    cancelLocked(m_dayChangeID);
    scheduleDayChangeLocked(now());
}

void NSRunLoop::postDayChange(double midnight)
{
    {
        std::lock_guard lock(m_mutex);
        // Rescheduling before posting means an observer that calls rescheduleDayChange cancels
        // this new item instead of leaving two pending.
        scheduleDayChangeLocked(midnight);
    }
    NSNotificationCenter::defaultCenter()->postNotificationName("NSCalendarDayChangedNotification");
}

namespace platform {

double now()
{
    // The process-wide clock is the main loop's, whether manual or real.
    return NSRunLoop::mainRunLoop()->now();
}

}
