/*
 * Drives tap, long-press and swipe recognizers with synthetic touches on a window that holds an
 * outer view and an inner subview. The run loop uses a manual clock, so durations and timestamps
 * are exact. GestureRecorder is registered with the runtime so its selectors can be gesture
 * actions, and each action appends a Call holding the sender's state at that moment, the clock
 * time and the sender. The fixture builds the view tree in SetUp and ends any live touch in
 * TearDown. Its tap and drag helpers feed touchDown, touchMove and touchUp in that order, and
 * tests assert on the recorded calls and on recognizer states.
 */
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Records every action it receives: which method, the recognizer's state and the time.
class GestureRecorder : public NSObject {
    RT_DECLARE_CLASS(GestureRecorder)
public:
    // "fired:" and "swiped:" take the recognizer as argument, while "poked" takes none, so it
    // shows that a recognizer can call an action with no argument.
    static inline const rt::Sel<void(UIGestureRecognizer*)> sel_fired { "fired:" };
    static inline const rt::Sel<void(UISwipeGestureRecognizer*)> sel_swiped { "swiped:" };
    static inline const rt::Sel<void()> sel_poked { "poked" };

    // One received action; state is -1 and sender is null when the action had no argument.
    struct Call {
        std::string name;
        long state;
        double time;
        UIGestureRecognizer* sender;
    };
    // Appended in arrival order and never cleared, so tests compare running totals across several
    // gestures.
    std::vector<Call> calls;

    void record(std::string name, UIGestureRecognizer* sender)
    {
        // The state is read when the action arrives, so one long press logs Began, Changed and
        // Ended in turn rather than only its final state.
        calls.push_back({ std::move(name), sender ? long(sender->state()) : -1L, NSRunLoop::mainRunLoop()->now(), sender });
    }
    // Gives the raw state numbers so a whole sequence can be compared in one expectation, e.g. {
    // 1, 2, 3 } for began, changed, ended.
    std::vector<long> states() const
    {
        std::vector<long> result;
        for (const auto& call : calls)
            result.push_back(call.state);
        return result;
    }
};

// Binds each selector to a lambda; the runtime passes self as rt::Object*, so each one casts it
// back to reach record().
RT_DEFINE_CLASS(GestureRecorder, NSObject)
{
    rt::addMethod(cls, sel_fired, [](rt::Object* self, rt::SEL, UIGestureRecognizer* sender) {
        static_cast<GestureRecorder*>(self)->record("fired", sender);
    });
    rt::addMethod(cls, sel_swiped, [](rt::Object* self, rt::SEL, UISwipeGestureRecognizer* sender) {
        static_cast<GestureRecorder*>(self)->record("swiped", sender);
    });
    rt::addMethod(cls, sel_poked, [](rt::Object* self, rt::SEL) { static_cast<GestureRecorder*>(self)->record("poked", nullptr); });
}

// Fixed clock origin; the steps used below (0.5, 0.0625, 0.03125) are powers of two, so sums like
// kStart + 0.5 compare exactly as doubles.
constexpr double kStart = 1000;

class Gestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // From here on, time moves only when a test calls advance(), which is what makes the
        // long-press timings deterministic.
        NSRunLoop::mainRunLoop()->useManualClock(kStart);
        window = create<UIWindow>();
        // The outer view covers the top 400 points, and the inner view sits at (100,100) to
        // (200,200) inside it. A window point (150,150) is therefore (50,50) in inner's
        // coordinates.
        rt::send(window.get(), UIView::sel_setFrame, CGRectMake(0, 0, 390, 844));
        rt::send(window.get(), UIWindow::sel_makeKeyAndVisible);
        outer = createWithFrame<UIView>(CGRectMake(0, 0, 390, 400));
        inner = createWithFrame<UIView>(CGRectMake(100, 100, 100, 100));
        rt::send(window.get(), UIView::sel_addSubview, outer.get());
        rt::send(outer.get(), UIView::sel_addSubview, inner.get());
        recorder = create<GestureRecorder>();
    }
    void TearDown() override
    {
        // Ends any touch that a failed assertion left down, so the next test does not begin
        // mid-touch.
        platform::touchCancel();
        rt::send(window.get(), UIView::sel_setHidden, true);
    }

    void tap(CGPoint point)
    {
        platform::touchDown(point);
        platform::touchUp(point);
    }
    // A straight move in `steps` events, `interval` seconds apart, then a lift.
    void drag(CGPoint from, CGPoint to, int steps = 4, double interval = 0.03125)
    {
        platform::touchDown(from);
        // Each step advances the clock before moving, and f reaches 1 on the last step, so the
        // final move lands exactly on `to`. The defaults give 4 steps of 1/32 s, 0.125 s in all;
        // (300,200) to (200,200) moves 25 points per step.
        for (int i = 1; i <= steps; ++i) {
            NSRunLoop::mainRunLoop()->advance(interval);
            double f = double(i) / steps;
            platform::touchMove({ from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
        }
        platform::touchUp(to);
    }

    rt::Ref<UIWindow> window;
    rt::Ref<UIView> outer;
    rt::Ref<UIView> inner;
    rt::Ref<GestureRecorder> recorder;
};

TEST_F(Gestures, TapRecognisesOnLiftAndSendsTheRecognizer)
{
    auto tapRecognizer = UITapGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_fired);
    // The cast gives the base pointer type that the addGestureRecognizer selector takes.
    rt::send(inner.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(tapRecognizer.get()));
    EXPECT_EQ(tapRecognizer->view(), inner.get());

    platform::touchDown({ 150, 150 });
    EXPECT_TRUE(recorder->calls.empty());
    // A hold of 1.25 s still ends in a tap below, so a single tap has no duration limit at least
    // that short.
    NSRunLoop::mainRunLoop()->advance(1.25);
    // A move of (6,7) is about 9.2 points from the touch down, which stays within the 10-point
    // allowance.
    platform::touchMove({ 156, 157 });
    platform::touchUp({ 157, 157 });
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].state, UIGestureRecognizerStateEnded);
    EXPECT_EQ(recorder->calls[0].sender, tapRecognizer.get());
    EXPECT_EQ(tapRecognizer->state(), UIGestureRecognizerStateEnded);
    // The lift at window (157,157) minus inner's origin (100,100) gives (57,57).
    EXPECT_EQ(tapRecognizer->locationInView(inner), (CGPoint { 57, 57 }));

    // A finger that wanders more than 10 points is no tap; the next touch starts afresh.
    drag({ 150, 150 }, { 150, 162 });
    // The drag moves 12 points, past the 10-point allowance, so the recognizer fails and no action
    // is sent.
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(tapRecognizer->state(), UIGestureRecognizerStateFailed);

    // A touch outside the view is not the recognizer's.
    tap({ 20, 20 });
    // (20,20) lies in outer but not in inner, where this recognizer is attached.
    EXPECT_EQ(recorder->calls.size(), 1u);
    // (110,190) is inside inner's 100 to 200 span on both axes, so it counts.
    tap({ 110, 190 });
    EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(Gestures, ActionsWithoutArgumentsAndDisabledOrRemovedRecognizers)
{
    auto poke = UITapGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_poked);
    rt::send(inner.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(poke.get()));
    tap({ 150, 150 });
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].name, "poked");

    // While the recognizer is disabled, a tap reaches no action; after re-enabling, removal alone
    // is enough to stop it.
    poke->setEnabled(false);
    tap({ 150, 150 });
    EXPECT_EQ(recorder->calls.size(), 1u);
    poke->setEnabled(true);
    rt::send(inner.get(), UIView::sel_removeGestureRecognizer, static_cast<UIGestureRecognizer*>(poke.get()));
    // Removal clears the recognizer's view.
    EXPECT_EQ(poke->view(), nullptr);
    tap({ 150, 150 });
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(Gestures, LongPressBeginsExactlyAtTheMinimumDurationOnTheClock)
{
    auto press = UILongPressGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_fired);
    EXPECT_EQ(press->minimumPressDuration(), 0.5);
    rt::send(outer.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(press.get()));

    // The total held time is 0.375 + 0.0625 = 0.4375 s, under the 0.5 s minimum, so nothing fires.
    // The 5-point move does not cancel the press.
    platform::touchDown({ 150, 150 });
    NSRunLoop::mainRunLoop()->advance(0.375);
    platform::touchMove({ 155, 150 });
    NSRunLoop::mainRunLoop()->advance(0.0625);
    EXPECT_TRUE(recorder->calls.empty());
    // This advance reaches exactly 0.5 s, so Began is sent during advance() itself and stamped
    // kStart + 0.5, with no touch event needed.
    NSRunLoop::mainRunLoop()->advance(0.0625);
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].state, UIGestureRecognizerStateBegan);
    EXPECT_EQ(recorder->calls[0].time, kStart + 0.5);

    // Movement after it began is reported as a change; the lift ends it.
    NSRunLoop::mainRunLoop()->advance(2);
    platform::touchMove({ 200, 150 });
    platform::touchUp({ 200, 150 });
    EXPECT_EQ(recorder->states(), (std::vector<long> { 1, 2, 3 }));

    // A custom duration; a finger that drifts beyond 10 points before then never begins.
    press->setMinimumPressDuration(1);
    platform::touchDown({ 150, 150 });
    NSRunLoop::mainRunLoop()->advance(0.5);
    platform::touchMove({ 150, 161 });
    NSRunLoop::mainRunLoop()->advance(1);
    platform::touchUp({ 150, 161 });
    EXPECT_EQ(recorder->calls.size(), 3u);
    EXPECT_EQ(press->state(), UIGestureRecognizerStateFailed);
}

TEST_F(Gestures, TapAndLongPressOnTheSameTouch)
{
    auto tapRecorder = create<GestureRecorder>();
    auto tapRecognizer = UITapGestureRecognizer::initWithTarget(tapRecorder, GestureRecorder::sel_fired);
    auto press = UILongPressGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_fired);
    rt::send(inner.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(tapRecognizer.get()));
    rt::send(outer.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(press.get()));

    // A quick lift is a tap, and the press never begins.
    platform::touchDown({ 150, 150 });
    NSRunLoop::mainRunLoop()->advance(0.25);
    platform::touchUp({ 150, 150 });
    NSRunLoop::mainRunLoop()->advance(1);
    EXPECT_EQ(tapRecorder->calls.size(), 1u);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(press->state(), UIGestureRecognizerStateFailed);

    // Held past the duration, the press begins and the tap fails.
    platform::touchDown({ 150, 150 });
    NSRunLoop::mainRunLoop()->advance(0.5);
    platform::touchUp({ 150, 150 });
    EXPECT_EQ(tapRecorder->calls.size(), 1u);
    EXPECT_EQ(recorder->states(), (std::vector<long> { 1, 3 }));
    EXPECT_EQ(tapRecognizer->state(), UIGestureRecognizerStateFailed);
}

TEST_F(Gestures, SwipesByDirectionDistanceAndSpeed)
{
    // direction is a bit mask of accepted directions; recognised tells whether the drag should
    // produce exactly one Ended action.
    struct Case {
        const char* name;
        unsigned long direction;
        CGPoint from, to;
        int steps;
        double interval;
        bool recognised;
    };
    // The accepted swipes move 60 to 200 points within 0.125 s, mostly along one axis. The
    // rejected ones go the wrong way, move only 40 points, take 1.2 s for 100 points, or move 100
    // points on both axes at once.
    const Case cases[] = {
        { "left", UISwipeGestureRecognizerDirectionLeft, { 300, 200 }, { 200, 205 }, 4, 0.03125, true },
        { "up", UISwipeGestureRecognizerDirectionUp, { 200, 300 }, { 210, 220 }, 4, 0.03125, true },
        { "right", UISwipeGestureRecognizerDirectionRight, { 100, 200 }, { 160, 200 }, 2, 0.0625, true },
        { "down", UISwipeGestureRecognizerDirectionDown, { 200, 100 }, { 200, 300 }, 4, 0.03125, true },
        { "left or up, going up", UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionUp, { 200, 300 }, { 200, 200 }, 4, 0.03125, true },
        { "wrong direction", UISwipeGestureRecognizerDirectionLeft, { 200, 200 }, { 300, 200 }, 4, 0.03125, false },
        { "too short", UISwipeGestureRecognizerDirectionLeft, { 200, 200 }, { 160, 200 }, 4, 0.03125, false },
        { "too slow", UISwipeGestureRecognizerDirectionLeft, { 300, 200 }, { 200, 200 }, 4, 0.3, false },
        { "diagonal", UISwipeGestureRecognizerDirectionLeft, { 300, 300 }, { 200, 200 }, 4, 0.03125, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new recorder and recognizer, so calls from one case cannot show up in
        // another.
        auto local = create<GestureRecorder>();
        auto swipe = UISwipeGestureRecognizer::initWithTarget(local, GestureRecorder::sel_swiped);
        swipe->setDirection(c.direction);
        rt::send(outer.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(swipe.get()));
        drag(c.from, c.to, c.steps, c.interval);
        // The recognizer is removed before the checks, so it cannot see later cases' drags even
        // when an ASSERT ends this case early.
        rt::send(outer.get(), UIView::sel_removeGestureRecognizer, static_cast<UIGestureRecognizer*>(swipe.get()));
        if (c.recognised) {
            ASSERT_EQ(local->calls.size(), 1u);
            EXPECT_EQ(local->calls[0].state, UIGestureRecognizerStateEnded);
            // The getter returns the mask as set, including the two-bit left-or-up mask.
            EXPECT_EQ(rt::send(swipe.get(), UISwipeGestureRecognizer::sel_direction), c.direction);
        } else {
            EXPECT_TRUE(local->calls.empty());
        }
    }
}

TEST_F(Gestures, TheFirstRecognizerToRecogniseWinsTheTouch)
{
    auto tapRecorder = create<GestureRecorder>();
    auto tapRecognizer = UITapGestureRecognizer::initWithTarget(tapRecorder, GestureRecorder::sel_fired);
    auto press = UILongPressGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_fired);
    auto swipeRecorder = create<GestureRecorder>();
    auto swipe = UISwipeGestureRecognizer::initWithTarget(swipeRecorder, GestureRecorder::sel_swiped);
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    // All three recognizers sit on the same view, so they compete for the same touch.
    for (UIGestureRecognizer* recognizer : std::initializer_list<UIGestureRecognizer*> { tapRecognizer, press, swipe })
        rt::send(outer.get(), UIView::sel_addGestureRecognizer, recognizer);

    // The swipe is recognised during the move: the tap and the press fail at once.
    drag({ 300, 200 }, { 200, 200 });
    // A second past the press's 0.5 s shows the press stays failed once the swipe has won.
    NSRunLoop::mainRunLoop()->advance(1);
    EXPECT_EQ(swipeRecorder->calls.size(), 1u);
    EXPECT_TRUE(tapRecorder->calls.empty());
    EXPECT_TRUE(recorder->calls.empty());

    // Two taps, on a view and its ancestor: the nearest one takes it.
    auto innerRecorder = create<GestureRecorder>();
    auto innerTap = UITapGestureRecognizer::initWithTarget(innerRecorder, GestureRecorder::sel_poked);
    rt::send(inner.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(innerTap.get()));
    // (150,150) hits inner, whose own tap recognizer takes the touch ahead of outer's. (20,20)
    // reaches only outer's recognizer.
    tap({ 150, 150 });
    EXPECT_EQ(innerRecorder->calls.size(), 1u);
    EXPECT_TRUE(tapRecorder->calls.empty());
    tap({ 20, 20 });
    EXPECT_EQ(tapRecorder->calls.size(), 1u);
}

TEST_F(Gestures, AMultiTapNeedsItsTapsInQuickSuccession)
{
    auto doubleTap = UITapGestureRecognizer::initWithTarget(recorder, GestureRecorder::sel_fired);
    doubleTap->setNumberOfTapsRequired(2);
    rt::send(inner.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(doubleTap.get()));
    tap({ 150, 150 });
    // Taps 0.5 s apart do not make a double tap, so nothing fires.
    NSRunLoop::mainRunLoop()->advance(0.5);
    tap({ 150, 150 });
    EXPECT_TRUE(recorder->calls.empty());
    // The next tap comes 0.25 s after the previous one and 2 points away, and together they
    // complete the double tap.
    NSRunLoop::mainRunLoop()->advance(0.25);
    tap({ 152, 150 });
    EXPECT_EQ(recorder->calls.size(), 1u);
}

}
