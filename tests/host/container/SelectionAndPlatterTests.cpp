/*
 * Tests the pill container's selection mode and its platters through the ContainerTest fixture.
 * Each test opens selection with setEditing(true) and then presentPillsForSelection. It advances
 * the fixture clock so animations finish before it checks frames and alphas. candidates reads the
 * selectable pills from the container's subviews, and backgroundAlpha reads how strongly a view is
 * dimmed. The pad test changes the screen and idiom and puts the phone values back at the end.
 */
#include "ContainerFixture.h"

#include "framework/TavrinContentModule.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/_UIBackdropView.h"

using namespace tavrin::test;

namespace {

// Every subview other than the container view and the platter view counts as a candidate. The
// result follows subview order, which runs back to front.
std::vector<std::string> candidates(TavrinPillContainerViewController* container)
{
    std::vector<std::string> identifiers;
    for (auto& subview : container->view()->subviews()) {
        if (subview.get() == container->containerView().get() || subview.get() == container->platterView().get())
            continue;
        // The controller that owns a candidate's view answers with its pill's identifier.
        auto* controller = rt::send(subview.get(), UIView::sel__viewControllerForAncestor);
        identifiers.push_back(rt::send(controller, TavrinContentModule::sel_identifier));
    }
    return identifiers;
}

double backgroundAlpha(UIView* view)
{
    double r = 0, g = 0, b = 0, a = 0;
    // The components start at 0 and are only filled in when a colour is set, so a view without a
    // background reads as alpha 0.
    if (auto* colour = view->backgroundColor())
        colour->getRed(&r, &g, &b, &a);
    return a;
}

}

TEST_F(ContainerTest, SelectionLaysSelectablePillsOutBelowTheActiveOne)
{
    // Alpha is the active pill, so it stays in the container and the remaining selectable pills
    // become candidates.
    writeConfig({ { "activePill", Value(alphaPill) } });
    auto* container = makeContainer();
    container->setEditing(true);
    container->presentPillsForSelection();
    advance(0.3);

    // Registry order: the repository's, sorted by identifier. Delta is not selectable.
    EXPECT_EQ(candidates(container), (std::vector<std::string> { betaPill, gammaPill, platterPill, timePill }));
    // The container view is brought in front of every candidate.
    EXPECT_EQ(container->view()->subviews().back().get(), container->containerView().get());
    CGRect pill = container->pillFrame();
    // Candidates step down by 33.333 each, starting one step below the active pill's frame.
    EXPECT_NEAR(pillView(betaPill)->frame().origin.y, pill.origin.y + 33.333, 0.001);
    EXPECT_NEAR(pillView(gammaPill)->frame().origin.y, pill.origin.y + 66.666, 0.001);
    // Selection dims the container's whole view to alpha 0.7.
    EXPECT_NEAR(backgroundAlpha(container->view()), 0.7, 1e-9);
    EXPECT_TRUE(container->editing());

    // A temporary request is refused without a rebuild while the mode is open.
    int before = totalActivations();
    container->requestPillForIdentifier(betaPill, false);
    EXPECT_EQ(totalActivations(), before);
    EXPECT_FALSE(container->temporaryPillIdentifier());

    // Choosing a pill makes it primary and closes the mode.
    rt::send(rt::send(pillView(gammaPill), UIView::sel__viewControllerForAncestor), TavrinContentModule::sel_tapGestureFired);
    EXPECT_EQ(container->primaryPillIdentifier(), gammaPill);
    EXPECT_TRUE(container->editing()) << "editing stays on until the closing animation ends";
    advance(0.2);
    EXPECT_FALSE(container->editing());
    EXPECT_TRUE(candidates(container).empty());
    EXPECT_EQ(shownPills(), std::vector<std::string> { gammaPill });
    // The dimming is removed together with the candidates.
    EXPECT_NEAR(backgroundAlpha(container->view()), 0.0, 1e-9);
    CGRect chosen = pillView(gammaPill)->frame();
    EXPECT_NEAR(chosen.origin.x, 5, 0.001);
    EXPECT_NEAR(chosen.origin.y, 5, 0.001);
}

TEST_F(ContainerTest, SelectionShowsBackdropsAndHidesTheChosenOneAgain)
{
    // With hideBackground on, backdrops appear only during selection. With dimming off, the view
    // stays undimmed.
    writeSettings({ { "hideBackground", Value(true) }, { "dimming", Value(false) } });
    auto* container = makeContainer();
    container->setEditing(true);
    container->presentPillsForSelection();
    advance(0.3);
    auto backdrop = [this](const std::string& identifier) {
        auto* controller = rt::send(pillView(identifier), UIView::sel__viewControllerForAncestor);
        return rt::send(controller, TavrinContentModule::sel_pillBackdropView);
    };
    EXPECT_FALSE(backdrop(alphaPill)->isHidden());
    EXPECT_EQ(backgroundAlpha(container->view()), 0.0);

    // Dismissing without a choice leaves the time pill primary. Because of hideBackground, its
    // backdrop is hidden again.
    container->dismissOverlay();
    advance(0.3);
    EXPECT_FALSE(container->editing());
    EXPECT_TRUE(backdrop(timePill)->isHidden());
    EXPECT_EQ(container->primaryPillIdentifier(), timePill);
}

TEST_F(ContainerTest, AGiveBackDuringSelectionClosesIt)
{
    auto* container = makeContainer();
    container->setEditing(true);
    container->presentPillsForSelection();
    advance(0.3);
    // Giving a pill back while selection is open ends the mode, and the candidates go once the
    // animation has run.
    container->sacrificePillForIdentifier(alphaPill);
    advance(0.3);
    EXPECT_FALSE(container->editing());
    EXPECT_TRUE(candidates(container).empty());
}

TEST_F(ContainerTest, PlattersOpenUnderTheStatusBarAndCloseOnATap)
{
    writeSettings({ { "lockscreenPlatters", Value(false) } });
    writeConfig({ { "activePill", Value(platterPill) } });
    auto* container = makeContainer();
    auto* pill = rt::send(pillView(platterPill), UIView::sel__viewControllerForAncestor);
    // Tapping the platter pill presents its platter.
    rt::send(pill, TavrinContentModule::sel_tapGestureFired);

    // The flag is set at once, before any animation runs.
    EXPECT_TRUE(container->presentingPlatter());
    // What is drawn zooms in from 0.9; the model is at full size at once.
    EXPECT_NEAR(container->platterView()->presentation().transform.a, 0.9, 0.001);
    advance(0.2);
    EXPECT_NEAR(container->platterView()->presentation().transform.a, 1.0, 0.001);
    CGRect frame = container->platterView()->frame();
    // On the 390-wide phone the platter is inset 8 on each side, giving a width of 390 - 2 × 8 =
    // 374. It sits at y 38, below the status bar.
    EXPECT_NEAR(frame.origin.x, 8, 0.001);
    EXPECT_NEAR(frame.origin.y, 38, 0.001);
    EXPECT_NEAR(frame.size.width, 374, 0.001);
    EXPECT_NEAR(frame.size.height, 100, 0.001);
    // A platter dims to 0.3, lighter than selection's 0.7.
    EXPECT_NEAR(backgroundAlpha(container->view()), 0.3, 1e-9);
    bool tagged = false;
    // While the platter is shown, one of its subviews carries tag 23.
    for (auto& subview : container->platterView()->subviews())
        tagged |= subview->tag() == 23;
    EXPECT_TRUE(tagged);

    container->dismissOverlay();
    // presentingPlatter drops at once, but the platter view is hidden only after the 0.1 s closing
    // animation.
    EXPECT_FALSE(container->presentingPlatter());
    advance(0.1);
    EXPECT_TRUE(container->platterView()->isHidden());
    EXPECT_EQ(container->platterView()->subviews().size(), 1u) << "only the backdrop stays";
    // On iOS 13 and later the container's view keeps covering the screen.
    EXPECT_NEAR(container->view()->frame().size.height, 844, 0.001);
}

TEST_F(ContainerTest, PlattersOnAPadAreHalfTheScreenWide)
{
    writeSettings({ { "lockscreenPlatters", Value(false) } });
    // A pad screen of 1024 × 1366 at scale 2, with idiom 1.
    platform::configureScreen(1024, 1366, 2);
    platform::setUserInterfaceIdiom(1);
    auto* container = makeContainer();
    // The height passed here becomes the platter's height directly.
    container->presentPlatterViewController(create<UIViewController>().get(), 150);
    advance(0.3);
    // 496 is half of 1024 less the same 8-point inset on each side: 512 - 16.
    EXPECT_NEAR(container->platterView()->frame().size.width, 496, 0.001);
    EXPECT_NEAR(container->platterView()->frame().size.height, 150, 0.001);
    // The screen and idiom outlive the test, so the phone values are restored.
    platform::configureScreen(390, 844, 3);
    platform::setUserInterfaceIdiom(0);
}
