/*
 * Checks when layout passes run. Frame, bounds and subview changes only mark views, and passes
 * happen at the commit a turn() drives, parents before children, and only inside a visible window.
 * Controllers' appearance and layout callbacks bracket the pass of their root view. journal() is
 * one shared log that LoggingView and LoggingController append to, and tests compare it with
 * expected sequences. The Layout fixture builds window, parent (tag 1) and child (tag 2), runs one
 * turn to settle their first passes, then zeroes the counts and clears the journal.
 */
#include "UIKitTestSupport.h"

#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

#include <string>
#include <vector>

namespace {

using tavrin::test::UIKitTest;

// A function-local static gives one log that every class and test shares; only the tests clear it.
std::vector<std::string>& journal()
{
    static std::vector<std::string> s_journal;
    return s_journal;
}

// Counts its layout passes and notes them in the journal under its tag.
class LoggingView : public UIView {
    RT_DECLARE_CLASS(LoggingView)
public:
    // onLayout runs after the count and journal entry, so any change it makes happens inside the
    // pass, as the parent-resizes-child test needs.
    void layoutSubviews()
    {
        ++passes;
        journal().push_back("layout " + std::to_string(tag()));
        if (onLayout)
            onLayout(this);
    }
    int passes { 0 };
    std::function<void(LoggingView*)> onLayout;
};

RT_DEFINE_CLASS(LoggingView, UIView)
{
    // The member function becomes the runtime implementation, so replacing the runtime method, as
    // ReplacedLayoutSubviews does, stops it from running.
    rt::addMethod(cls, UIView::sel_layoutSubviews, &LoggingView::layoutSubviews);
}

class LoggingController : public UIViewController {
    RT_DECLARE_CLASS(LoggingController)
public:
    void loadView()
    {
        auto view = createWithFrame<LoggingView>(CGRectMake(0, 0, 10, 10));
        // Tag 1 matches the fixture's parent, so "layout 1" in the controller tests comes from the
        // controller's view.
        view->setTag(1);
        setView(view);
        journal().push_back("loadView");
    }
    void viewDidLoad() { journal().push_back("viewDidLoad"); }
    void viewWillLayoutSubviews() { journal().push_back("willLayout"); }
    void viewDidLayoutSubviews() { journal().push_back("didLayout"); }
    void viewWillAppear(bool) { journal().push_back("willAppear"); }
    void viewDidAppear(bool) { journal().push_back("didAppear"); }
    void viewWillDisappear(bool) { journal().push_back("willDisappear"); }
    void viewDidDisappear(bool) { journal().push_back("didDisappear"); }
};

RT_DEFINE_CLASS(LoggingController, UIViewController)
{
    rt::addMethod(cls, sel_loadView, &LoggingController::loadView);
    rt::addMethod(cls, sel_viewDidLoad, &LoggingController::viewDidLoad);
    rt::addMethod(cls, sel_viewWillLayoutSubviews, &LoggingController::viewWillLayoutSubviews);
    rt::addMethod(cls, sel_viewDidLayoutSubviews, &LoggingController::viewDidLayoutSubviews);
    rt::addMethod(cls, sel_viewWillAppear, &LoggingController::viewWillAppear);
    rt::addMethod(cls, sel_viewDidAppear, &LoggingController::viewDidAppear);
    rt::addMethod(cls, sel_viewWillDisappear, &LoggingController::viewWillDisappear);
    rt::addMethod(cls, sel_viewDidDisappear, &LoggingController::viewDidDisappear);
}

rt::Ref<LoggingView> loggingView(long tag, CGRect frame = CGRectMake(0, 0, 50, 50))
{
    auto view = createWithFrame<LoggingView>(frame);
    view->setTag(tag);
    return view;
}

class Layout : public UIKitTest {
public:
    void SetUp() override
    {
        UIKitTest::SetUp();
        window = makeWindow(CGRectMake(0, 0, 300, 300));
        parent = loggingView(1);
        child = loggingView(2);
        window->addSubview(parent);
        parent->addSubview(child);
        // This first turn lays out the new tree; the resets after it mean each test counts only
        // passes its own changes cause.
        turn();
        parent->passes = child->passes = 0;
        journal().clear();
    }

    rt::Ref<UIWindow> window;
    rt::Ref<LoggingView> parent;
    rt::Ref<LoggingView> child;
};

TEST_F(Layout, PassesHappenAtTheCommitExactlyWhenInvalidated)
{
    struct Case {
        const char* name;
        std::function<void(Layout&)> change;
        int parentPasses;
        int childPasses;
    };
    // The child starts at (0,0) and 50 by 50. So 60 by 50 changes its size, (20,20,50,50) only
    // moves it, and a new bounds origin keeps its size, which is why only the size changes cost a
    // pass.
    const Case cases[] = {
        { "nothing", [](Layout&) {}, 0, 0 },
        { "size change", [](Layout& t) { t.child->setFrame(CGRectMake(0, 0, 60, 50)); }, 0, 1 },
        { "bounds size change", [](Layout& t) { t.child->setBounds(CGRectMake(0, 0, 60, 60)); }, 0, 1 },
        { "move only", [](Layout& t) { t.child->setFrame(CGRectMake(20, 20, 50, 50)); }, 0, 0 },
        { "bounds origin", [](Layout& t) { t.child->setBounds(CGRectMake(5, 5, 50, 50)); }, 0, 0 },
        { "same size again", [](Layout& t) { t.child->setFrame(t.child->frame()); }, 0, 0 },
        { "transform, alpha, colour, hidden", [](Layout& t) {
             t.child->setTransform(CGAffineTransformMakeScale(2, 2));
             t.child->setAlpha(0.5);
             t.child->setHidden(true);
             t.child->setBackgroundColor(nullptr);
         }, 0, 0 },
        { "setNeedsLayout twice", [](Layout& t) { t.child->setNeedsLayout(); t.child->setNeedsLayout(); }, 0, 1 },
        { "subview added", [](Layout& t) { t.parent->addSubview(createWithFrame<UIView>(CGRectZero)); }, 1, 0 },
        { "subview removed", [](Layout& t) { t.child->removeFromSuperview(); }, 1, 0 },
        { "subview reordered", [](Layout& t) {
             t.parent->addSubview(createWithFrame<UIView>(CGRectZero));
             t.turn();
             t.parent->passes = 0;
             t.parent->bringSubviewToFront(t.child);
         }, 0, 0 },
        { "several causes, one pass each", [](Layout& t) {
             t.parent->setFrame(CGRectMake(0, 0, 80, 80));
             t.parent->setNeedsLayout();
             t.child->setFrame(CGRectMake(0, 0, 10, 10));
             t.child->setNeedsLayout();
         }, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture from scratch and tears it down at the end, so cases do
        // not share marks or counts.
        SetUp();
        c.change(*this);
        EXPECT_EQ(parent->passes + child->passes, 0) << "a pass ran before the commit";
        turn();
        EXPECT_EQ(parent->passes, c.parentPasses);
        EXPECT_EQ(child->passes, c.childPasses);
        // A second turn and a second of clock time must add no passes once the marks are cleared.
        turn();
        advance(1);
        EXPECT_EQ(parent->passes, c.parentPasses) << "a pass without a cause";
        EXPECT_EQ(child->passes, c.childPasses) << "a pass without a cause";
        TearDown();
    }
}

TEST_F(Layout, AnAddedViewIsLaidOutWithItsNewSuperview)
{
    auto added = loggingView(3);
    parent->addSubview(added);
    turn();
    // Adding the subview marks the parent, and the new view is laid out after it in the same
    // commit.
    EXPECT_EQ(journal(), (std::vector<std::string> { "layout 1", "layout 3" }));
}

TEST_F(Layout, ParentsComeBeforeChildrenAndTheirChangesJoinThePass)
{
    // The parent resizes its child in its own pass; the child is laid out in the same commit.
    parent->onLayout = [this](LoggingView*) { child->setFrame(CGRectMake(0, 0, parent->bounds().size.width / 2, 10)); };
    child->setNeedsLayout();
    parent->setFrame(CGRectMake(0, 0, 120, 120));
    turn();
    EXPECT_EQ(journal(), (std::vector<std::string> { "layout 1", "layout 2" }));
    EXPECT_EQ(child->frame().size.width, 60);
    EXPECT_EQ(child->passes, 1);
}

TEST_F(Layout, AViewThatAlwaysMarksItselfDoesNotHangTheRunLoop)
{
    // The child marks itself again in every pass. The commit must still stop: more than one pass
    // proves it re-ran, and fewer than 100 proves it gave up.
    child->onLayout = [](LoggingView* view) { view->setNeedsLayout(); };
    child->setNeedsLayout();
    turn();
    EXPECT_GT(child->passes, 1);
    EXPECT_LT(child->passes, 100);
}

TEST_F(Layout, ViewsOffScreenWaitForAVisibleWindow)
{
    auto loose = loggingView(4);
    auto looseChild = loggingView(5);
    loose->addSubview(looseChild);
    // A view outside any window, or in a window not yet shown, keeps its marks through a turn
    // without running a pass.
    loose->setNeedsLayout();
    turn();
    EXPECT_EQ(loose->passes + looseChild->passes, 0);

    auto hiddenWindow = createWithFrame<UIWindow>(CGRectMake(0, 0, 100, 100));
    hiddenWindow->addSubview(loose);
    turn();
    EXPECT_EQ(loose->passes + looseChild->passes, 0);

    // Showing the window lays it out with everything marked inside.
    hiddenWindow->makeKeyAndVisible();
    turn();
    EXPECT_EQ(loose->passes, 1);
    EXPECT_EQ(looseChild->passes, 1);

    // layoutIfNeeded lays out at once, on or off screen.
    auto offscreen = loggingView(6);
    offscreen->setNeedsLayout();
    // layoutIfNeeded runs the pass at once and clears the mark, so the second call does nothing.
    offscreen->layoutIfNeeded();
    EXPECT_EQ(offscreen->passes, 1);
    offscreen->layoutIfNeeded();
    EXPECT_EQ(offscreen->passes, 1);
}

TEST_F(Layout, ReplacedLayoutSubviewsIsWhatRuns)
{
    int replaced = 0;
    auto* cls = LoggingView::classObject();
    // replaceMethod returns the previous implementation. It is put back before the checks, because
    // other tests share the class.
    auto original = cls->replaceMethod(UIView::sel_layoutSubviews,
        rt::implementation(UIView::sel_layoutSubviews, [&](rt::Object*, rt::SEL) { ++replaced; }));
    child->setNeedsLayout();
    turn();
    cls->replaceMethod(UIView::sel_layoutSubviews, original);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(child->passes, 0);
}

TEST_F(Layout, ViewControllersBracketTheirViewsPasses)
{
    auto controller = create<LoggingController>();
    EXPECT_FALSE(controller->isViewLoaded());
    // view() loads on first use only: the second call returns the same view, and the journal shows
    // a single loadView and viewDidLoad.
    UIView* view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(journal(), (std::vector<std::string> { "loadView", "viewDidLoad" }));
    journal().clear();

    auto rootWindow = createWithFrame<UIWindow>(CGRectMake(0, 0, 200, 100));
    rootWindow->setRootViewController(controller);
    // Setting the root controller sizes its view to the window's 200 by 100 at once, with no turn.
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 200, 100));
    EXPECT_TRUE(journal().empty()) << "nothing appears in a hidden window";
    rootWindow->makeKeyAndVisible();
    // willAppear is sent as the window is shown; layout and didAppear wait for the next turn, with
    // the layout bracketed by willLayout and didLayout.
    EXPECT_EQ(journal(), (std::vector<std::string> { "willAppear" }));
    turn();
    EXPECT_EQ(journal(), (std::vector<std::string> { "willAppear", "willLayout", "layout 1", "didLayout", "didAppear" }));
    EXPECT_EQ(rt::send(view, UIView::sel__viewControllerForAncestor), controller.get());
    journal().clear();

    // The root view follows the window's size.
    rootWindow->setFrame(CGRectMake(0, 0, 300, 150));
    turn();
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 300, 150));
    EXPECT_EQ(journal(), (std::vector<std::string> { "willLayout", "layout 1", "didLayout" }));
    journal().clear();

    rootWindow->setHidden(true);
    turn();
    EXPECT_EQ(journal(), (std::vector<std::string> { "willDisappear", "didDisappear" }));
}

TEST_F(Layout, ChildControllersAndTheOwningController)
{
    auto parentController = create<UIViewController>();
    auto childController = create<LoggingController>();
    parentController->addChildViewController(childController);
    // Loading the child's view here keeps its loadView and viewDidLoad out of the journal that is
    // checked later.
    childController->view();
    EXPECT_EQ(childController->parentViewController(), parentController.get());
    ASSERT_EQ(parentController->childViewControllers().size(), 1u);
    window->addSubview(parentController->view());
    turn();
    journal().clear();

    // A child's view entering a visible window appears; a view whose
    // controller is not a child does not.
    auto inner = createWithFrame<UIView>(CGRectMake(0, 0, 5, 5));
    childController->view()->addSubview(inner);
    parentController->view()->addSubview(childController->view());
    // willAppear comes as soon as the child's view enters the visible window, and didAppear
    // follows at the turn.
    EXPECT_EQ(journal(), (std::vector<std::string> { "willAppear" }));
    turn();
    EXPECT_EQ(journal().back(), "didAppear");
    EXPECT_EQ(rt::send(inner.get(), UIView::sel__viewControllerForAncestor), childController.get());
    EXPECT_EQ(rt::send(parentController->view(), UIView::sel__viewControllerForAncestor), parentController.get());
    // The fixture's child view has no controller above it, so nullptr is expected.
    EXPECT_EQ(rt::send(child.get(), UIView::sel__viewControllerForAncestor), nullptr);

    auto stranger = create<LoggingController>();
    journal().clear();
    // A controller that is not a child only loads its view when it is added; it gets no appearance
    // callbacks.
    window->addSubview(stranger->view());
    EXPECT_EQ(journal(), (std::vector<std::string> { "loadView", "viewDidLoad" }));

    childController->removeFromParentViewController();
    EXPECT_EQ(childController->parentViewController(), nullptr);
    EXPECT_TRUE(parentController->childViewControllers().empty());
}

TEST_F(Layout, AnIdleCommitDoesNoWork)
{
    // passCount is a running total of passes, so comparing before and after shows that 100 idle
    // commits and a turn ran none.
    uint64_t before = platform::LayoutEngine::passCount();
    for (int i = 0; i < 100; ++i)
        platform::commitNow();
    turn();
    EXPECT_EQ(platform::LayoutEngine::passCount(), before);
}

}
