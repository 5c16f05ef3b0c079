#pragma once

// The run loop and the clock behind it.
//
// Each process has one main run loop; everything the system does in reaction
// to time (timers, delayed and asynchronous blocks, performed selectors, the
// calendar-day change at local midnight) is a work item on it with a due time.
// Items run in order of their due time, and items due at the same time in the
// order they were scheduled. After every item, and at the end of
// runUntilIdle, the loop calls its commit observers (UIKit commits layout and
// animations there).
//
// The clock is either real (the machine's wall-clock time) or manual. A
// manual clock only moves when asked: advance(seconds) runs every item due up
// to the new time, one by one, moving the clock to each item's time as it
// runs it, so every timing rule can be exercised exactly and instantly.
// Switching clocks keeps each pending item's remaining delay.
//
// Threading: the loop is driven, and its items run, on its own thread (the
// main thread for the main loop). Scheduling is thread-safe: items scheduled
// from other threads wake a waiting loop.

#include "platform/runtime/NSObject.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class NSTimer;

class NSRunLoop : public NSObject {
    RT_DECLARE_CLASS(NSRunLoop)
public:
    // Work due within this much of the manual clock's time counts as due.
    static constexpr double manualClockTolerance = 1e-6;

    static NSRunLoop* mainRunLoop();
    // The main run loop on the main thread; another thread gets a loop of its own.
    static NSRunLoop* currentRunLoop();
    static bool isMainThread();

    // Clock.
    void useManualClock(double startTime);
    void useRealClock();
    bool usesManualClock() const { return m_manual.load(std::memory_order_acquire); }
    // Seconds since 1970.
    double now() const;
    // Moves a manual clock forward without running anything, as when the
    // process was suspended; whatever became due runs at the next turn.
    void moveClock(double seconds);

    // Driving.
    // Manual clock: runs everything due up to now + seconds (see above), then
    // leaves the clock at now + seconds and runs what is due there. Real
    // clock: runs the loop until that time.
    void advance(double seconds);
    // Runs everything due at the current time, including what that work
    // schedules for now, then commits.
    void runUntilIdle();
    // Runs until stop(), waiting without spinning while nothing is due.
    void run();
    // Runs until the clock reaches the date or stop() is called.
    void runUntilDate(double date);
    // Makes run() or runUntilDate() return after the current item; thread-safe.
    void stop();
    // Makes a waiting loop look at its work again; thread-safe.
    void wakeUp();

    // Work.
    using WorkID = uint64_t;
    // Schedules a block at an absolute time (seconds since 1970); thread-safe.
    WorkID schedule(double time, std::function<void()> work);
    // Removes a scheduled block that has not run yet; thread-safe.
    bool cancel(WorkID);
    void addTimer(NSTimer*);
    // Runs a block now as a work item (followed by the commit); for events
    // that arrive from outside, such as touches. Call on the loop's thread.
    void perform(std::function<void()> work);
    void addCommitObserver(std::function<void()> observer);
    // The due time of the earliest pending item.
    std::optional<double> nextFireTime() const;
    // The valid timers scheduled on this run loop, soonest first.
    std::vector<rt::Ref<NSTimer>> scheduledTimers() const;

    // Recomputes when the calendar-day change is posted (after the device
    // time zone changed).
    void rescheduleDayChange();

private:
    friend class NSTimer;
    struct Item {
        double time { 0 };
        std::function<void()> work;
        rt::Ref<NSTimer> timer;
        bool dayChange { false };
    };
    using Key = std::pair<double, WorkID>;

    WorkID scheduleItem(Item item);
    WorkID scheduleLocked(Item item);
    bool cancelLocked(WorkID);
    // Removes and answers the first item due at or before the time.
    std::optional<Item> takeDue(double time);
    void runItem(Item&);
    void commit();
    void shiftPendingWork(double oldNow, double newNow);
    void scheduleDayChangeLocked(double after);
    void postDayChange(double midnight);
    // Waits until woken, until `deadline` on the real clock, or until stopped.
    void waitForWork(std::optional<double> deadline);

    std::atomic<bool> m_manual { false };
    std::atomic<double> m_manualTime { 0 };
    bool m_isMain { false };

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::set<Key> m_queue;
    std::unordered_map<WorkID, Item> m_items;
    WorkID m_nextID { 1 };
    WorkID m_dayChangeID { 0 };
    bool m_wakePending { false };
    std::atomic<bool> m_stopRequested { false };

    std::vector<std::function<void()>> m_commitObservers;
    bool m_committing { false };
};
