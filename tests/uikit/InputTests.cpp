/*
 * Tests how touches are routed: which view platform::hitTestScreen picks across nested views and
 * stacked windows, and the rule that a touch stays with the view it went down in. TapCounter logs
 * the view of every tap recognizer that fires. PassThroughWindow overrides hit testing so that it
 * yields nullptr where it would only hit itself. The HitTesting fixture shows windows at a given
 * level, keeps them in a list and hides them all in TearDown so later tests do not hit them.
 */
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

class TapCounter : public NSObject {
    RT_DECLARE_CLASS(TapCounter)
public:
    static inline const rt::Sel<void(UIGestureRecognizer*)> sel_tapped { "tapped:" };
    // Each entry is the sender's view, in firing order, so tests can tell which of several
    // recognizers won.
    std::vector<UIView*> views;
};

RT_DEFINE_CLASS(TapCounter, NSObject)
{
    rt::addMethod(cls, sel_tapped, [](rt::Object* self, rt::SEL, UIGestureRecognizer* sender) {
        static_cast<TapCounter*>(self)->views.push_back(sender->view());
    });
}

// A window that lets touches through wherever it has no subview.
class PassThroughWindow : public UIWindow {
    RT_DECLARE_CLASS(PassThroughWindow)
};

RT_DEFINE_CLASS(PassThroughWindow, UIWindow)
{
    // The window's ordinary hit test runs through sendSuper. Where it returns the window itself
    // (no subview hit), nullptr is returned instead, and the search moves on to lower windows, as
    // the test at 391 expects.
    rt::addMethod(cls, UIView::sel_hitTest_withEvent, [](rt::Object* self, rt::SEL, CGPoint point, UIEvent* event) -> UIView* {
        auto* window = static_cast<PassThroughWindow*>(self);
        UIView* hit = rt::sendSuper(window, PassThroughWindow::classObject(), UIView::sel_hitTest_withEvent, point, event);
        return hit == window ? nullptr : hit;
    });
}

class HitTesting : public ::testing::Test {
protected:
    void SetUp() override { NSRunLoop::mainRunLoop()->useManualClock(1000); }
    void TearDown() override
    {
        for (auto& window : windows)
            rt::send(window.get(), UIView::sel_setHidden, true);
    }

    // T lets a test show a window subclass such as PassThroughWindow; the window is stored so
    // TearDown can hide it.
    template<typename T = UIWindow>
    rt::Ref<T> showWindow(double level)
    {
        rt::Ref<T> window = create<T>();
        window->setWindowLevel(level);
        rt::send(window.get(), UIWindow::sel_makeKeyAndVisible);
        windows.push_back(window);
        return window;
    }
    static rt::Ref<UIView> addView(UIView* parent, CGRect frame)
    {
        auto view = createWithFrame<UIView>(frame);
        rt::send(parent, UIView::sel_addSubview, view.get());
        return view;
    }

    std::vector<rt::Ref<UIWindow>> windows;
};

TEST_F(HitTesting, ViewsThatCannotTakeTouchesAreSkipped)
{
    auto window = showWindow(0);
    // The parent sits at (50,50) and each child at (10,10) inside it, so the child covers screen
    // (60,60) to (110,110) and (70,70) is in it.
    auto parent = addView(window, CGRectMake(50, 50, 200, 200));
    struct Case {
        const char* name;
        std::function<void(UIView*)> change;
        bool takesTouch;
    };
    const Case cases[] = {
        { "plain", [](UIView*) { }, true },
        { "hidden", [](UIView* view) { rt::send(view, UIView::sel_setHidden, true); }, false },
        { "alpha below 0.01", [](UIView* view) { rt::send(view, UIView::sel_setAlpha, 0.009); }, false },
        { "alpha 0.01", [](UIView* view) { rt::send(view, UIView::sel_setAlpha, 0.01); }, true },
        { "no user interaction", [](UIView* view) { view->setUserInteractionEnabled(false); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child is made for each case and removed after it, so one case's change does not
        // carry into the next.
        auto child = addView(parent, CGRectMake(10, 10, 50, 50));
        c.change(child);
        EXPECT_EQ(platform::hitTestScreen({ 70, 70 }), c.takesTouch ? child.get() : parent.get());
        rt::send(child.get(), UIView::sel_removeFromSuperview);
    }
    // A parent that takes no touches takes none for its subviews either.
    auto child = addView(parent, CGRectMake(10, 10, 50, 50));
    parent->setUserInteractionEnabled(false);
    // With the parent disabled, neither it nor its enabled child is hit, so the window itself is
    // returned.
    EXPECT_EQ(platform::hitTestScreen({ 70, 70 }), window.get());
}

TEST_F(HitTesting, WindowsAreAskedFromTheTopLevelDown)
{
    auto low = showWindow(0);
    auto high = showWindow<PassThroughWindow>(1000);
    auto lowView = addView(low, CGRectMake(0, 0, 390, 844));
    auto badge = addView(high, CGRectMake(300, 0, 90, 40));

    // (320,20) is inside the badge's (300,0) to (390,40) in the level-1000 window.
    EXPECT_EQ(platform::hitTestScreen({ 320, 20 }), badge.get());
    // Where the upper window finds nothing, the touch goes to the window below.
    EXPECT_EQ(platform::hitTestScreen({ 100, 400 }), lowView.get());
    // Hidden and transparent windows are passed over.
    auto cover = showWindow(2000);
    // A plain UIWindow with no subviews returns itself, so it takes the touch.
    EXPECT_EQ(platform::hitTestScreen({ 100, 400 }), cover.get());
    rt::send(cover.get(), UIView::sel_setAlpha, 0.0);
    EXPECT_EQ(platform::hitTestScreen({ 100, 400 }), lowView.get());
    rt::send(cover.get(), UIView::sel_setAlpha, 1.0);
    rt::send(cover.get(), UIView::sel_setHidden, true);
    EXPECT_EQ(platform::hitTestScreen({ 320, 20 }), badge.get());
    // Nothing at (500,20) takes the touch, to the right of both lowView and the badge, so no view
    // is returned.
    EXPECT_EQ(platform::hitTestScreen({ 500, 20 }), nullptr);
}

TEST_F(HitTesting, TransformedViewsAreHitWhereTheyAreDrawn)
{
    auto window = showWindow(0);
    auto view = addView(window, CGRectMake(100, 100, 100, 40));
    // Rotated about its centre, the view now spans x 130 to 170 and y 70 to 170. (150,165) is
    // inside it, while (190,120), inside the old frame, is not.
    rt::send(view.get(), UIView::sel_setTransform, CGAffineTransformMakeRotation(M_PI / 2));
    // Turned a quarter about its centre (150, 120): now 40 wide and 100 tall.
    EXPECT_EQ(platform::hitTestScreen({ 150, 165 }), view.get());
    EXPECT_EQ(platform::hitTestScreen({ 190, 120 }), window.get());
}

TEST_F(HitTesting, ATouchStaysWithTheViewItWentDownIn)
{
    auto window = showWindow(0);
    auto left = addView(window, CGRectMake(0, 0, 100, 100));
    auto right = addView(window, CGRectMake(100, 0, 100, 100));
    auto counter = create<TapCounter>();
    // The window is cast so that all three entries share the UIView* type of the initializer list.
    for (UIView* view : { left.get(), right.get(), static_cast<UIView*>(window.get()) }) {
        auto tap = UITapGestureRecognizer::initWithTarget(counter, TapCounter::sel_tapped);
        rt::send(view, UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(tap.get()));
    }
    // The finger goes down in left at x 95 and moves 8 points into right. Only left's recognizer
    // fires, not right's or the window's.
    platform::touchDown({ 95, 50 });
    platform::touchMove({ 103, 50 });
    platform::touchUp({ 103, 50 });
    EXPECT_EQ(counter->views, (std::vector<UIView*> { left.get() }));

    // A window's own recognizer sees touches that land on no subview.
    platform::touchDown({ 300, 300 });
    platform::touchUp({ 300, 300 });
    EXPECT_EQ(counter->views.back(), window.get());

    // Moves and lifts without a touch down do nothing.
    platform::touchMove({ 50, 50 });
    platform::touchUp({ 50, 50 });
    EXPECT_EQ(counter->views.size(), 2u);
}

}
