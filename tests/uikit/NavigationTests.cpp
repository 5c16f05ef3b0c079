/*
 * Tests scrolling and navigation on the UIKit layer, driven by the manual run loop from
 * UIKitTestSupport. The first test checks that a scroll view's offset is clamped to its content.
 * The second pushes and pops a navigation controller, using turn() to let queued work run and
 * advance() to move the clock through the slide transition before the old view is expected to
 * leave the hierarchy.
 */
#include "UIKitTestSupport.h"

#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScrollView.h"

#include <gtest/gtest.h>

namespace {

using tavrin::test::UIKitTest;
using Navigation = UIKitTest;

// Converts the view's bounds with a null target and returns the middle, so the synthetic touch
// lands on the button wherever the bar placed it.
CGPoint centreOnScreen(UIView* view)
{
    CGRect frame = view->convertRect(view->bounds(), nullptr);
    return { CGRectGetMidX(frame), CGRectGetMidY(frame) };
}

TEST_F(Navigation, ScrollOffsetStaysWithinTheContent)
{
    auto list = createWithFrame<UIScrollView>(CGRectMake(0, 0, 100, 200));
    auto row = createWithFrame<UIView>(CGRectMake(0, 450, 100, 50));
    list->addSubview(row.get());
    list->setContentSize({ 100, 500 });

    struct Case {
        double dy;
        double expected;
    };
    // Offsets accumulate and the limit is content height minus view height, 500 - 200 = 300. So
    // +100 gives 100, +1000 clamps to 300, -50 gives 250, and -1000 clamps to 0.
    for (auto [dy, expected] : { Case { 100, 100 }, Case { 1000, 300 }, Case { -50, 250 }, Case { -1000, 0 } }) {
        list->scrollBy(dy);
        EXPECT_EQ(list->contentOffset().y, expected) << dy;
    }
    // Content moves up with the offset; a shorter content scrolls back into range.
    list->scrollBy(300);
    // The row sits at y 450 in the content, so with offset 300 it appears at 450 - 300 = 150.
    EXPECT_EQ(row->convertRect(row->bounds(), nullptr).origin.y, 150);
    // The new maximum is 250 - 200 = 50, so the current offset of 300 is pulled down to 50.
    list->setContentSize({ 100, 250 });
    EXPECT_EQ(list->contentOffset().y, 50);
    // Content of 100 is shorter than the 200-high view, so the only offset left is 0.
    list->setContentSize({ 100, 100 });
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(Navigation, PushShowsTheTopAndTheBackButtonGoesBack)
{
    auto root = create<UIViewController>();
    auto navigation = rt::make<UINavigationController>();
    navigation->initWithRootViewController(root.get());
    auto window = makeWindow();
    window->setRootViewController(navigation.get());
    // Runs pending work so the window and the controller settle before the checks.
    turn();

    EXPECT_EQ(rt::send(root.get(), UINavigationController::sel_navigationController), navigation.get());
    EXPECT_FALSE(navigation->isBackButtonVisible());
    // Popping with only the root on the stack returns null, and the root stays on top.
    EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr) << "the root stays";

    auto detail = create<UIViewController>();
    navigation->pushViewController(detail.get(), true);
    turn();
    EXPECT_EQ(navigation->topViewController(), detail.get());
    // The pushed view is placed just below the navigation bar, at the bar's top plus its height.
    EXPECT_EQ(detail->view()->frame().origin.y, UINavigationController::navigationBarTop + UINavigationController::navigationBarHeight);
    // The root stays beneath until the detail has slid in.
    EXPECT_EQ(root->view()->superview(), navigation->view());
    // Only after the full transition duration is the root's view detached, with the detail slid to
    // x 0.
    advance(UINavigationController::transitionDuration);
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(detail->view()->frame().origin.x, 0);
    ASSERT_TRUE(navigation->isBackButtonVisible());

    // The item can hide the back button, and the bar follows at once.
    rt::send(rt::send(detail.get(), UINavigationController::sel_navigationItem), UINavigationItem::sel_setHidesBackButton, true);
    EXPECT_TRUE(navigation->backButton()->isHidden());
    rt::send(rt::send(detail.get(), UINavigationController::sel_navigationItem), UINavigationItem::sel_setHidesBackButton, false);
    EXPECT_FALSE(navigation->backButton()->isHidden());

    // A real tap on the back button pops the detail.
    turn();
    CGPoint back = centreOnScreen(navigation->backButton());
    // Touch down and up at the button's centre; the turn() after it runs before the stack is
    // checked.
    platform::touchDown(back);
    platform::touchUp(back);
    turn();
    EXPECT_EQ(navigation->topViewController(), root.get());
    // The popped controller leaves its parent at once, while its view stays in the hierarchy until
    // the slide-out ends.
    EXPECT_EQ(detail->parentViewController(), nullptr);
    advance(UINavigationController::transitionDuration);
    EXPECT_EQ(detail->view()->superview(), nullptr);
    EXPECT_EQ(root->view()->superview(), navigation->view());
}

}
