/*
 * Tests the view animation engine on a clock driven by the UIKitTest fixture: advance moves time
 * forward, and turn lets queued run-loop work run. Setters inside a block change the model value
 * at once, while the presentation value follows a curve from where it was last shown. record()
 * collects completions in the order they run, each with its finished flag. The tests cover curves,
 * delays, completion timing, zero durations, interruption by a newer animation or a plain set,
 * groups, nested and suppressed blocks, transforms, colours, begin/commit and setters replaced
 * through the runtime.
 */
#include "UIKitTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

#include <optional>
#include <vector>

namespace {

using tavrin::test::UIKitTest;

constexpr auto easeOut = UIViewAnimationOptions(131072);

class Animation : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // Each test gets a fresh 100 by 100 view at the origin, so its centre starts at (50, 50).
        view = createWithFrame<UIView>(CGRectMake(0, 0, 100, 100));
    }

    // alpha() reads the model, which jumps to the target at once; this reads what is shown
    // mid-animation.
    double presentedAlpha() const { return view->presentation().alpha; }

    rt::Ref<UIView> view;
    std::vector<bool> completions;
    // Each call returns a completion that appends its flag, so completions shows how many blocks
    // ended and whether each ran to its end.
    std::function<void(bool)> record()
    {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(Animation, ModelChangesAtOncePresentationFollowsTheCurve)
{
    view->setAlpha(0);
    UIView::animateWithDuration(1.0, [&] { view->setAlpha(1); }, record());
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(presentedAlpha(), 0);
    // Ease in and out: slow, symmetric about the middle, slow again.
    struct Instant {
        double elapsed;
        double low, high;
    };
    // Bounds for each elapsed time. At 0.5 the value must be exactly 0.5 because the curve is
    // symmetric; at 0.25 it must lag linear, and at 0.75 it must lead it.
    const Instant instants[] = { { 0.25, 0.05, 0.25 }, { 0.5, 0.5, 0.5 }, { 0.75, 0.75, 0.95 }, { 1.0, 1, 1 } };
    double previous = 0;
    for (const auto& instant : instants) {
        // advance is relative, so each step moves by the gap from the previous instant: four steps
        // of 0.25.
        advance(instant.elapsed - previous);
        previous = instant.elapsed;
        EXPECT_GE(presentedAlpha(), instant.low - 1e-6) << "at " << instant.elapsed;
        EXPECT_LE(presentedAlpha(), instant.high + 1e-6) << "at " << instant.elapsed;
    }
    EXPECT_EQ(completions, std::vector<bool> { true });

    // Ease out (option 131072): fast first, so ahead of linear at every instant.
    UIView::animateWithDuration(1.0, 0, easeOut, [&] { view->setAlpha(0); }, record());
    advance(0.25);
    // Going from 1 to 0, linear would show 0.75 after a quarter. Ease out must already be below
    // 0.65, and below 0.4 at half.
    EXPECT_LT(presentedAlpha(), 0.75 - 0.1);
    advance(0.25);
    EXPECT_LT(presentedAlpha(), 0.5 - 0.1);
}

TEST_F(Animation, CompletionRunsOnTheRunLoopAtTheEnd)
{
    UIView::animateWithDuration(0.2, [&] { view->setAlpha(0.5); }, record());
    EXPECT_TRUE(completions.empty()) << "completion ran inside the call";
    // A turn before the duration has passed must not complete the block. Completion waits for its
    // end time.
    turn();
    advance(0.199);
    EXPECT_TRUE(completions.empty());
    advance(0.001);
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_FALSE(view->isAnimating());

    // A delay holds the old value and moves the end.
    UIView::animateWithDuration(0.2, 0.3, UIViewAnimationOptionCurveEaseInOut, [&] { view->setAlpha(1); }, record());
    // A delay of 0.3 plus a duration of 0.2 ends at 0.5. At 0.29 the old 0.5 is still shown, at
    // 0.49 nothing has completed, and at 0.5 the second completion runs.
    advance(0.29);
    EXPECT_EQ(presentedAlpha(), 0.5);
    advance(0.2);
    EXPECT_EQ(completions.size(), 1u);
    advance(0.01);
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
    EXPECT_EQ(presentedAlpha(), 1);
}

TEST_F(Animation, ZeroDurationAndEmptyBlocksCompleteOnTheNextTurn)
{
    UIView::animateWithDuration(0, [&] { view->setAlpha(0.3); }, record());
    // A zero duration shows the new value at once but still defers the completion to the next
    // turn.
    EXPECT_EQ(presentedAlpha(), 0.3);
    EXPECT_TRUE(completions.empty());
    turn();
    EXPECT_EQ(completions, std::vector<bool> { true });

    // A block that changes nothing still completes on the next turn. The null block with a null
    // completion adds no entry.
    UIView::animateWithDuration(0.5, [] {}, record());
    UIView::animateWithDuration(0.5, nullptr, nullptr);
    turn();
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
}

TEST_F(Animation, ANewAnimationStartsFromThePresentationAndTheOldBlockStillCompletesOnTime)
{
    view->setAlpha(0);
    // Linear from 0 to 1 over one second shows 0.5 at the half.
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(1); }, record());
    advance(0.5);
    EXPECT_DOUBLE_EQ(presentedAlpha(), 0.5);
    std::optional<bool> second;
    // The second animation starts from the shown 0.5 and heads to 0 over one second, so 0.5
    // seconds later it shows 0.25.
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool finished) { second = finished; });
    EXPECT_DOUBLE_EQ(presentedAlpha(), 0.5) << "no jump";
    // The superseded first completion does not fire on this turn; it waits for its own end at t=1.
    turn();
    EXPECT_TRUE(completions.empty());
    advance(0.4);
    EXPECT_TRUE(completions.empty());
    advance(0.1);
    EXPECT_DOUBLE_EQ(presentedAlpha(), 0.25);
    EXPECT_EQ(completions, std::vector<bool> { true }) << "the first block completes at its own end";
    EXPECT_FALSE(second);
    // The second animation ends at t=1.5, half a second after the first one's end.
    advance(0.5);
    EXPECT_EQ(second, true);
    EXPECT_EQ(completions, std::vector<bool> { true }) << "the superseded completion ran once";
}

TEST_F(Animation, ASetOutsideABlockStopsTheAnimation)
{
    UIView::animateWithDuration(1.0, [&] { view->setCenter({ 200, 200 }); }, record());
    advance(0.5);
    // A set outside any block ends the running animation of that property. The presentation jumps
    // to the new value, and the completion runs with false on the next turn.
    view->setCenter({ 10, 10 });
    EXPECT_EQ(view->presentation().center, (CGPoint { 10, 10 }));
    EXPECT_TRUE(completions.empty());
    turn();
    EXPECT_EQ(completions, std::vector<bool> { false });
    advance(1);
    EXPECT_EQ(completions.size(), 1u);

    // Setting the value the property already has leaves the animation be.
    UIView::animateWithDuration(1.0, [&] { view->setAlpha(0.5); }, record());
    advance(0.5);
    // The model already holds 0.5, so this set is not a change. The animation goes on from about
    // 0.75 toward 0.5.
    view->setAlpha(0.5);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_GT(presentedAlpha(), 0.5);
    advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool> { false, true }));
}

TEST_F(Animation, AGroupFinishesWhenItsLastAnimationEnds)
{
    UIView::animateWithDuration(1.0, [&] {
        view->setAlpha(0.5);
        // The frame moves from (0,0,100,100) to (50,50,20,20): the centre goes from 50 to 60 and
        // the width from 100 to 20. At the half, that gives a centre x of 55 and a width of 60.
        view->setFrame(CGRectMake(50, 50, 20, 20));
    }, record());
    EXPECT_EQ(view->frame(), CGRectMake(50, 50, 20, 20));
    EXPECT_EQ(view->presentation().bounds.size, (CGSize { 100, 100 }));
    advance(0.5);
    EXPECT_DOUBLE_EQ(view->presentation().center.x, 55);
    EXPECT_DOUBLE_EQ(view->presentation().bounds.size.width, 60);
    // Only the alpha is taken over; the frame animation runs on to its end.
    UIView::animateWithDuration(0.1, [&] { view->setAlpha(1); });
    turn();
    EXPECT_TRUE(completions.empty());
    advance(0.5);
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(view->presentation().bounds.size, (CGSize { 20, 20 }));
}

TEST_F(Animation, TransformsAndColoursAnimate)
{
    // The container's bounce: down to 0.8, then back to 1 from the completion.
    UIView::animateWithDuration(0.2, [&] { view->setTransform(CGAffineTransformMakeScale(0.8, 0.8)); }, [&](bool) {
        UIView::animateWithDuration(0.2, [&] { view->setTransform(CGAffineTransformMakeScale(1, 1)); });
    });
    advance(0.1);
    EXPECT_NEAR(scaleOf(view->presentation().transform), 0.9, 1e-9);
    EXPECT_EQ(view->transform(), CGAffineTransformMakeScale(0.8, 0.8));
    advance(0.1);
    EXPECT_TRUE(CGAffineTransformIsIdentity(view->transform()));
    EXPECT_NEAR(scaleOf(view->presentation().transform), 0.8, 1e-9);
    advance(0.1);
    EXPECT_NEAR(scaleOf(view->presentation().transform), 0.9, 1e-9);
    advance(0.1);
    EXPECT_TRUE(CGAffineTransformIsIdentity(view->presentation().transform));

    // A rotation keeps its size on the way.
    UIView::animateWithDuration(1.0, [&] { view->setTransform(CGAffineTransformMakeRotation(3.0)); });
    advance(0.5);
    // A rotation of 3.0 radians must keep a scale of 1 midway; blending the matrices entry by
    // entry would shrink it.
    EXPECT_NEAR(scaleOf(view->presentation().transform), 1, 1e-9);

    view->setBackgroundColor(UIColor::whiteColor());
    UIView::animateWithDuration(1.0, [&] { view->setBackgroundColor(UIColor::blackColor()); });
    advance(0.5);
    double white = -1, alpha = -1;
    ASSERT_TRUE(view->presentation().backgroundColor);
    EXPECT_TRUE(view->presentation().backgroundColor->getWhite(&white, &alpha));
    // Halfway from white to black is white 0.5, with alpha unchanged at 1.
    EXPECT_NEAR(white, 0.5, 1e-9);
    EXPECT_EQ(alpha, 1);
    advance(0.5);
    // At the end, the presentation holds the very colour object that was set.
    EXPECT_EQ(view->presentation().backgroundColor.get(), UIColor::blackColor());
}

TEST_F(Animation, BeginAndCommitAnimations)
{
    // The begin/commit form animates like a block: after 0.2 of its 0.4 seconds it shows 0.5.
    UIView::beginAnimations(std::string("bounce"), nullptr);
    UIView::setAnimationDuration(0.4);
    view->setAlpha(0);
    UIView::commitAnimations();
    EXPECT_EQ(view->alpha(), 0);
    advance(0.2);
    EXPECT_NEAR(presentedAlpha(), 0.5, 1e-9);
    advance(0.2);
    EXPECT_EQ(presentedAlpha(), 0);
    // Unbalanced commits and durations outside a begin are ignored.
    UIView::commitAnimations();
    UIView::setAnimationDuration(5);
    view->setAlpha(1);
    EXPECT_EQ(presentedAlpha(), 1);
}

TEST_F(Animation, NestedAndNonAnimatedBlocks)
{
    UIView::animateWithDuration(1.0, [&] {
        view->setAlpha(0);
        // The centre change is made without animation, so it shows at once even inside the outer
        // block.
        UIView::performWithoutAnimation([&] { view->setCenter({ 7, 7 }); });
        // The nested animation keeps its own 0.5 seconds and completes first, while the outer
        // alpha keeps its full second.
        UIView::animateWithDuration(0.5, [&] { view->setFrame(CGRectMake(0, 0, 10, 10)); }, record());
    }, record());
    EXPECT_EQ(view->presentation().center, (CGPoint { 7, 7 }));
    advance(0.5);
    EXPECT_EQ(view->presentation().bounds.size, (CGSize { 10, 10 }));
    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_DOUBLE_EQ(presentedAlpha(), 0.5);
    advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool> { true, true }));
}

TEST_F(Animation, HookedSettersRunInsideTheBlock)
{
    // A replaced setFrame: that calls through still animates.
    auto* cls = UIView::classObject();
    // The original implementation is saved so the hook can call through to it and so it can be put
    // back after the block.
    rt::IMP original = cls->ownMethod(UIView::sel_setFrame)->imp;
    int calls = 0;
    cls->replaceMethod(UIView::sel_setFrame, rt::implementation(UIView::sel_setFrame, [&](rt::Object* self, rt::SEL, CGRect frame) {
        ++calls;
        rt::call(original, UIView::sel_setFrame, self, frame);
    }));
    // The call goes through the runtime, so the replacement runs, and the frame change it passes
    // on is still animated.
    UIView::animateWithDuration(1.0, [&] { rt::send(view.get(), UIView::sel_setFrame, CGRectMake(100, 100, 100, 100)); });
    cls->replaceMethod(UIView::sel_setFrame, original);
    EXPECT_EQ(calls, 1);
    advance(0.5);
    // The frame moves from (0,0,100,100) to (100,100,100,100), so the centre x goes from 50 to 150
    // and is 100 at the half.
    EXPECT_DOUBLE_EQ(view->presentation().center.x, 100);
}

}
