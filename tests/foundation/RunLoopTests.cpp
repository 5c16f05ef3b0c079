/*
 * These tests drive the shared main run loop on a manual clock and check which callouts run, in
 * what order and at what simulated time. Each callout appends a line of the form "tag@seconds" to
 * one global log. Ticker is registered with the runtime so that timers and delayed performs can
 * reach its methods by selector. The fixture sets the UTC zone, moves onto a manual clock at
 * `start`, drains whatever earlier tests left, and clears the log. As a result, every test begins
 * at elapsed 0.000 with an empty log, and tests that switch to the real clock or to another zone
 * rely on SetUp to switch back.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// 2024-03-05 12:00:00 UTC.
constexpr double start = 1709640000.0;

// Shared by every test and cleared only in SetUp. Ticker destructors write here too, so the log
// also shows when a target is released relative to its callouts.
std::vector<std::string> g_log;

// Formats the time elapsed since `start` with three decimals, so start + 1.5 becomes "1.500" and
// start itself becomes "0.000".
std::string at(double time)
{
    char text[32];
    snprintf(text, sizeof text, "%.3f", time - start);
    return text;
}

// A target object for timers and delayed performs whose three methods and destructor only log
// under its tag.
class Ticker : public NSObject {
    RT_DECLARE_CLASS(Ticker)
public:
    static inline const rt::Sel<void(NSTimer*)> sel_tick { "tick:" };
    static inline const rt::Sel<void()> sel_ping { "ping" };
    static inline const rt::Sel<void(rt::Object*)> sel_take { "take:" };

    // Adds "+info" only when the firing timer carries a non-null userInfo.
    void tick(NSTimer* timer) { g_log.push_back(m_tag + "@" + at(platform::now()) + (timer->userInfo().isNull() ? "" : "+info")); }
    void ping() { g_log.push_back(m_tag + "@" + at(platform::now())); }
    // Logs "+arg" for a non-null argument and "+nil" for a null one, so tests can see which
    // perform request ran.
    void take(rt::Object* argument) { g_log.push_back(m_tag + (argument ? "+arg" : "+nil") + "@" + at(platform::now())); }
    // Logging the destruction lets tests check that a timer or perform request holds its target
    // exactly until it has run.
    ~Ticker() override { g_log.push_back(m_tag + " destroyed"); }

    std::string m_tag;
};

// Binds each selector to its member function so the runtime can dispatch "tick:", "ping" and
// "take:" to a Ticker.
RT_DEFINE_CLASS(Ticker, NSObject)
{
    rt::addMethod(cls, sel_tick, &Ticker::tick);
    rt::addMethod(cls, sel_ping, &Ticker::ping);
    rt::addMethod(cls, sel_take, &Ticker::take);
}

// The tag is set after create(), so the constructor itself logs nothing.
rt::Ref<Ticker> ticker(std::string tag)
{
    auto object = create<Ticker>();
    object->m_tag = std::move(tag);
    return object;
}

// Gives block callouts the same "text@seconds" form as Ticker callouts.
void log(std::string text)
{
    g_log.push_back(text + "@" + at(platform::now()));
}

class RunLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDeviceTimeZone("UTC");
        // The clock is manual before draining, so draining never waits on real time.
        m_loop->useManualClock(start);
        // Whatever an earlier test left pending runs now, out of sight.
        m_loop->runUntilIdle();
        // Runs any timed work an earlier test left up to a million seconds ahead, including
        // repeating timers that were not invalidated. Its output is discarded by the clear below.
        m_loop->advance(1e6);
        // Returns the clock to `start` after the drain has pushed it forward, so elapsed times in
        // every test count from zero.
        m_loop->useManualClock(start);
        g_log.clear();
    }
    // The main run loop outlives each test, which is why SetUp must drain it and why observers
    // added to it stay registered.
    NSRunLoop* m_loop = NSRunLoop::mainRunLoop();
};

TEST_F(RunLoop, TheClockIsManualAndDatesComeFromIt)
{
    EXPECT_TRUE(m_loop->usesManualClock());
    EXPECT_EQ(platform::now(), start);
    m_loop->advance(2.5);
    EXPECT_EQ(platform::now(), start + 2.5);
    EXPECT_EQ(NSRunLoop::currentRunLoop(), m_loop);
}

TEST_F(RunLoop, SmallStepsReachWorkScheduledByTheirSum)
{
    // Seconds since 1970 in doubles: 0.1 + 0.1 + 0.1 from "now" can fall a
    // hair short of now + 0.3. The work is due all the same.
    double base = 1709629500.7;
    // Moves the clock to a large epoch value where repeated additions of 0.1 lose precision.
    m_loop->useManualClock(base);
    int ran = 0;
    platform::dispatch::after(0.3, [&] { ++ran; });
    // Due 2.1 microseconds after the first block, so the three 0.1 steps must not reach it.
    platform::dispatch::after(0.3000021, [&] { ran += 10; });
    m_loop->advance(0.1);
    m_loop->advance(0.1);
    EXPECT_EQ(ran, 0);
    m_loop->advance(0.1);
    EXPECT_EQ(ran, 1);
    // The clock may end anywhere up to manualClockTolerance beyond the exact sum, which is how the
    // slightly short sum still reaches work due at base + 0.3.
    EXPECT_LE(platform::now(), base + 0.3 + NSRunLoop::manualClockTolerance);
    // Brings the clock to base + 0.30001, which is past the second block's due time.
    m_loop->advance(0.00001);
    EXPECT_EQ(ran, 11);
}

TEST_F(RunLoop, RepeatingTimerKeepsItsPhase)
{
    auto target = ticker("t");
    // A repeating timer with a one-second interval, first due at start + 1.0.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, target, Ticker::sel_tick, Value(), true);
    EXPECT_EQ(timer->fireDate(), start + 1.0);
    EXPECT_EQ(timer->timeInterval(), 1.0);
    m_loop->advance(0.4);
    // The two steps total 3.4 seconds. The timer still fires at 1, 2 and 3 rather than at the step
    // boundaries, and its next date of 4.0 keeps the phase set at creation.
    m_loop->advance(3.0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "t@1.000", "t@2.000", "t@3.000" }));
    EXPECT_EQ(timer->fireDate(), start + 4.0);
    // Invalidated so that the repeating timer does not fire during the next test's SetUp drain.
    timer->invalidate();
}

TEST_F(RunLoop, LateRepeatingTimerFiresOnceThenStaysInPhase)
{
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [](NSTimer*) { log("late"); });
    // Suspended for 5.5 seconds: the intervals missed meanwhile are not caught up.
    m_loop->moveClock(5.5);
    // moveClock jumps without running anything; this turn then fires the timer once at 5.5 and
    // sets its next date to 6.0, on the original one-second grid, rather than to 5.5 + 1.
    m_loop->runUntilIdle();
    EXPECT_EQ(g_log, (std::vector<std::string> { "late@5.500" }));
    EXPECT_EQ(timer->fireDate(), start + 6.0);
    m_loop->advance(1.0);
    EXPECT_EQ(g_log.back(), "late@6.000");
    timer->invalidate();
}

TEST_F(RunLoop, OneShotTimerFiresOnceAndReleasesItsTarget)
{
    rt::Ref<NSTimer> timer;
    {
        auto target = ticker("once");
        // Non-repeating, so timeInterval reads 0. When this block ends, the timer is left as the
        // only holder of the target.
        timer = NSTimer::scheduledTimerWithTimeInterval(2.0, target, Ticker::sel_ping, Value("info"), false);
        EXPECT_EQ(timer->timeInterval(), 0.0);
        EXPECT_EQ(timer->userInfo(), Value("info"));
    }
    // The timer keeps its target alive until it has fired.
    EXPECT_TRUE(g_log.empty());
    m_loop->advance(10.0);
    // The target is destroyed right after its single callout, and the timer is no longer valid.
    EXPECT_EQ(g_log, (std::vector<std::string> { "once@2.000", "once destroyed" }));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoop, InvalidateStopsATimerEvenFromItsOwnCallout)
{
    int fired = 0;
    // The timer invalidates itself during its second callout, so no third callout runs even though
    // ten seconds pass.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer* self) {
        if (++fired == 2)
            self->invalidate();
    });
    auto cancelled = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [](NSTimer*) { log("cancelled"); });
    // Invalidated before it was ever due, so it never logs.
    cancelled->invalidate();
    m_loop->advance(10.0);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(RunLoop, FireAndSetFireDate)
{
    auto timer = NSTimer::scheduledTimerWithTimeInterval(60.0, true, [](NSTimer*) { log("minute"); });
    // Runs the callout at once at 0.000 and leaves the repeating timer valid.
    timer->fire();
    EXPECT_TRUE(timer->isValid());
    // A repeating timer moved to a new date keeps its interval from there.
    timer->setFireDate(start + 30.0);
    // The timer fires at 30 and then one interval later at 90. The next date, 150, lies beyond
    // 100.
    m_loop->advance(100.0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "minute@0.000", "minute@30.000", "minute@90.000" }));
    timer->invalidate();

    // Created but not added to any loop, so its callout cannot run yet. Its date is 101, one
    // second after creation.
    auto timerNotScheduled = NSTimer::timerWithTimeInterval(1.0, false, [](NSTimer*) { log("added"); });
    m_loop->advance(5.0);
    EXPECT_EQ(g_log.size(), 3u);
    m_loop->addTimer(timerNotScheduled);
    // Once added at 105, its date has already passed, so it fires on the next turn.
    m_loop->runUntilIdle();
    EXPECT_EQ(g_log.back(), "added@105.000");
}

TEST_F(RunLoop, DueWorkRunsInTimeOrderThenSchedulingOrder)
{
    platform::dispatch::after(2.0, [] { log("after2-first"); });
    NSTimer::scheduledTimerWithTimeInterval(2.0, false, [](NSTimer*) { log("timer2"); });
    platform::dispatch::after(1.0, [] {
        log("after1");
        // Scheduled for now while the clock stands at 1.0: runs before the 2.0 items.
        platform::dispatch::async([] { log("async-from-1"); });
        platform::dispatch::after(0.5, [] { log("after1.5"); });
    });
    platform::dispatch::async([] { log("async"); });
    platform::dispatch::after(2.0, [] { log("after2-second"); });
    // A negative delay counts as due now. It runs after the earlier async block because items with
    // equal due times keep their scheduling order.
    platform::dispatch::after(-5.0, [] { log("negative"); });

    EXPECT_TRUE(g_log.empty());
    m_loop->advance(3.0);
    // Items due at the same time, such as the three at 2.0, run in the order they were scheduled,
    // whether they are blocks or timers.
    EXPECT_EQ(g_log, (std::vector<std::string> { "async@0.000", "negative@0.000", "after1@1.000", "async-from-1@1.000", "after1.5@1.500", "after2-first@2.000", "timer2@2.000", "after2-second@2.000" }));
    EXPECT_EQ(platform::now(), start + 3.0);
}

TEST_F(RunLoop, AfterZeroRunsOnALaterTurnNotInline)
{
    bool ran = false;
    // Even a zero delay only queues the block; nothing runs until the loop turns.
    platform::dispatch::after(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    m_loop->runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoop, CommitObserversRunAfterEveryItemAndAtIdle)
{
    int commits = 0;
    // The observer is added once per process because the loop is shared across tests. It counts
    // through a static pointer that is nulled at the end, so commits in later tests touch no dead
    // local.
    static bool observing = false;
    static int* counter = nullptr;
    counter = &commits;
    if (!observing) {
        m_loop->addCommitObserver([] {
            if (counter)
                ++*counter;
        });
        observing = true;
    }
    platform::dispatch::async([] { });
    platform::dispatch::after(1.0, [] { });
    m_loop->advance(1.0);
    // One per item, one at the end of the advance.
    EXPECT_EQ(commits, 3);
    // perform runs the block on the spot and produces one commit of its own.
    m_loop->perform([] { });
    EXPECT_EQ(commits, 4);
    counter = nullptr;
}

TEST_F(RunLoop, PerformSelectorAfterDelayRetainsItsTargetAndCanBeCancelled)
{
    {
        auto target = ticker("p");
        // Passes a fresh NSObject as the argument, so this request logs "+arg".
        platform::performSelectorAfterDelay(target, Ticker::sel_take, create<NSObject>(), 1.0);
        // When this block ends, only the two pending requests hold the target; it is destroyed
        // after the later one runs at 1.0.
        platform::performSelectorAfterDelay(target, Ticker::sel_ping, nullptr, 0.5);
    }
    auto cancelled = ticker("c");
    platform::performSelectorAfterDelay(cancelled, Ticker::sel_ping, nullptr, 1.0);
    platform::performSelectorAfterDelay(cancelled, Ticker::sel_take, nullptr, 1.0);
    // Cancels only the request that matches both the selector and the null argument; the "take:"
    // request for the same target still runs.
    platform::cancelPreviousPerformRequests(cancelled, Ticker::sel_ping, nullptr);
    m_loop->advance(2.0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "p@0.500", "p+arg@1.000", "p destroyed", "c+nil@1.000" }));

    g_log.clear();
    platform::performSelectorAfterDelay(cancelled, Ticker::sel_ping, nullptr, 1.0);
    // Without a selector, every pending request for the target is cancelled.
    platform::cancelPreviousPerformRequests(cancelled);
    m_loop->advance(2.0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(RunLoop, WorkHandedOverFromOtherThreadsRunsOnTheLoop)
{
    std::vector<std::thread> threads;
    // Counts blocks that ran off the main thread, which must stay 0. `ran` is a plain int because
    // every block is expected to run on the loop's own thread.
    std::atomic<int> ranOffLoop { 0 };
    int ran = 0;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) {
                platform::dispatch::async([&] {
                    if (!NSRunLoop::isMainThread())
                        ++ranOffLoop;
                    ++ran;
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Handing work over from other threads runs nothing until the loop itself turns.
    EXPECT_EQ(ran, 0);
    m_loop->runUntilIdle();
    EXPECT_EQ(ran, 400);
    EXPECT_EQ(ranOffLoop, 0);
}

TEST_F(RunLoop, WaitingLoopWakesForWorkFromAnotherThread)
{
    // The posting thread only queues the block; the stop then happens on the loop while it waits.
    std::thread poster([] { platform::dispatch::async([] { NSRunLoop::mainRunLoop()->stop(); }); });
    // Blocks until the block from the other thread stops it.
    m_loop->run();
    poster.join();
    SUCCEED();
}

TEST_F(RunLoop, RealClockLoopWaitsForDueWork)
{
    // With the real clock, run() sleeps until the delayed block is due instead of advancing
    // simulated time.
    m_loop->useRealClock();
    double before = platform::now();
    platform::dispatch::after(0.01, [] { NSRunLoop::mainRunLoop()->stop(); });
    m_loop->run();
    // At least the 10 ms delay has truly elapsed when the block stops the loop.
    EXPECT_GE(platform::now(), before + 0.01);
    EXPECT_FALSE(m_loop->usesManualClock());
}

TEST_F(RunLoop, SwitchingClocksKeepsRemainingDelays)
{
    platform::dispatch::after(10.0, [] { log("ten"); });
    // The pending block keeps its remaining ten seconds across the clock switch, so it is now due
    // at start + 1010.
    m_loop->useManualClock(start + 1000.0);
    EXPECT_EQ(m_loop->nextFireTime(), start + 1010.0);
    m_loop->advance(10.0);
    EXPECT_EQ(g_log, (std::vector<std::string> { "ten@1010.000" }));
}

TEST_F(RunLoop, DayChangeIsPostedAtLocalMidnight)
{
    // Switched only for this test; the zone is reset before the asserts, so an early return from
    // ASSERT_EQ cannot leave it set.
    platform::setDeviceTimeZone("Europe/Berlin");
    std::vector<double> posts;
    auto token = NSNotificationCenter::defaultCenter()->addObserverForName("NSCalendarDayChangedNotification", nullptr, [&](NSNotification*) { posts.push_back(platform::now()); });
    // 12:00 UTC is 13:00 in Berlin; the next midnight there is 23:00 UTC.
    m_loop->advance(86400.0);
    NSNotificationCenter::defaultCenter()->removeObserver(token);
    platform::setDeviceTimeZone("UTC");
    ASSERT_EQ(posts.size(), 1u);
    // Only one local midnight falls within the 24 hours advanced, and it is 11 hours after start.
    EXPECT_EQ(posts[0], start + 11 * 3600.0);
}

}
