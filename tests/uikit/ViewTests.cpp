/*
 * Checks the UIKit layer's value types and view tree without rendering. It covers colour equality
 * across white and RGB colour spaces, font weight to face mapping, subview order and ownership,
 * move callbacks, attribute defaults, window listing by level, screen, device and application
 * setup, and the single first responder. Several tests go through rt::send or add methods to
 * runtime-defined subclasses, so runtime dispatch and overrides are checked as well as direct C++
 * calls. Tests that change the screen size or the idiom set the defaults back before they end.
 */
#include "UIKitTestSupport.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/render/Types.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using tavrin::test::UIKitTest;

// Drops the owning references so subview order can be compared with plain pointers.
std::vector<UIView*> raw(const UIView::Subviews& views)
{
    std::vector<UIView*> result;
    for (const auto& view : views)
        result.push_back(view.get());
    return result;
}

TEST(Colors, EqualityKeepsTheColourSpace)
{
    struct Case {
        rt::Ref<UIColor> a, b;
        bool equal;
    };
    // White made by name equals colorWithWhite(1, 1) but not the same value given as RGB, so
    // equality compares the colour space as well as the components. Components outside 0 to 1 are
    // clamped, so 2 and -1 become 1 and 0.
    const Case cases[] = {
        { rt::Ref<UIColor>(UIColor::whiteColor()), UIColor::colorWithWhite(1, 1), true },
        { rt::Ref<UIColor>(UIColor::whiteColor()), UIColor::colorWithRed(1, 1, 1, 1), false },
        { rt::Ref<UIColor>(UIColor::blackColor()), UIColor::colorWithWhite(0, 1), true },
        { rt::Ref<UIColor>(UIColor::clearColor()), UIColor::colorWithWhite(0, 0), true },
        { rt::Ref<UIColor>(UIColor::redColor()), UIColor::colorWithRed(1, 0, 0, 1), true },
        { UIColor::colorWithRed(1, 0.5, 0, 1), UIColor::colorWithRed(1, 0.5, 0, 0.9), false },
        { UIColor::colorWithWhite(0.7, 0.3), UIColor::colorWithWhite(0.7, 0.3), true },
        { UIColor::colorWithRed(2, -1, 0, 1), UIColor::colorWithRed(1, 0, 0, 1), true },
    };
    // Each pair is checked through the runtime's isEqual selector and through colorsEqual, and
    // both must give the same answer.
    for (const auto& c : cases) {
        EXPECT_EQ(rt::send(c.a.get(), NSObject::sel_isEqual, static_cast<rt::Object*>(c.b.get())), c.equal)
            << c.a->description() << " vs " << c.b->description();
        EXPECT_EQ(colorsEqual(c.a, c.b), c.equal);
    }
    // colorsEqual treats two nulls as equal and a single null as different.
    EXPECT_FALSE(colorsEqual(UIColor::whiteColor(), nullptr));
    EXPECT_TRUE(colorsEqual(nullptr, nullptr));
    EXPECT_FALSE(UIColor::whiteColor()->isEqual(create<NSObject>()));

    double r, g, b, a, w;
    // A white colour reports RGB with every channel set to its white value, while an RGB colour
    // refuses getWhite.
    EXPECT_TRUE(UIColor::colorWithWhite(0.25, 0.5)->getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(b, 0.25);
    EXPECT_EQ(a, 0.5);
    EXPECT_FALSE(UIColor::redColor()->getWhite(&w, &a));
    EXPECT_EQ(UIColor::colorWithRed(1, 0.5, 0, 1)->toRender(), (render::Color { 1, 0.5, 0, 1 }));
    // Made through the runtime, as product code may.
    auto fromRuntime = rt::send(UIColor::classObject(), UIColor::sel_colorWithRed_green_blue_alpha, 0.0, 0.0, 1.0, 1.0);
    EXPECT_TRUE(colorsEqual(fromRuntime, UIColor::blueColor()));
}

TEST(Fonts, WeightsMapOntoTheFourFaces)
{
    struct Case {
        double weight;
        render::FontWeight face;
    };
    // Weights fall into four faces. Light and 0.19 give Regular, 0.349 gives Semibold, and Black
    // gives Bold.
    const Case cases[] = {
        { UIFontWeightLight, render::FontWeight::Regular },
        { UIFontWeightRegular, render::FontWeight::Regular },
        { 0.19, render::FontWeight::Regular },
        { UIFontWeightMedium, render::FontWeight::Medium },
        { UIFontWeightSemibold, render::FontWeight::Semibold },
        { 0.349, render::FontWeight::Semibold },
        { UIFontWeightBold, render::FontWeight::Bold },
        { UIFontWeightBlack, render::FontWeight::Bold },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIFont::systemFontOfSize(12, c.weight)->toRender().weight, c.face) << c.weight;
    auto bold = UIFont::boldSystemFontOfSize(15);
    EXPECT_EQ(bold->pointSize(), 15);
    EXPECT_EQ(bold->weight(), UIFontWeightBold);
    // A size of zero or below falls back to the system font size.
    EXPECT_EQ(UIFont::systemFontOfSize(0)->pointSize(), UIFont::systemFontSize());
    EXPECT_EQ(UIFont::systemFontOfSize(-3)->pointSize(), UIFont::systemFontSize());
    // fontWithSize keeps the weight, so the bold face survives a change of size.
    EXPECT_EQ(bold->fontWithSize(9)->toRender(), (render::Font { 9, render::FontWeight::Bold }));
}

class Views : public UIKitTest { };

TEST_F(Views, SubviewsKeepTheirOrder)
{
    auto parent = createWithFrame<UIView>(CGRectZero);
    auto a = createWithFrame<UIView>(CGRectZero), b = createWithFrame<UIView>(CGRectZero),
         c = createWithFrame<UIView>(CGRectZero), d = createWithFrame<UIView>(CGRectZero);
    parent->addSubview(a);
    parent->addSubview(b);
    // Order runs from back to front: index 0 puts c at the back, and addSubview appends at the
    // front.
    parent->insertSubview(c, 0);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { c, a, b }));
    parent->insertSubviewAbove(d, c);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { c, d, a, b }));
    // Inserting a view that is already present moves it, so b leaves the end and lands just below
    // c.
    parent->insertSubviewBelow(b, c);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { b, c, d, a }));
    parent->bringSubviewToFront(b);
    parent->sendSubviewToBack(a);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { a, c, d, b }));
    // An index past the end clamps to the front, moving c from index 1 to the last place.
    parent->insertSubview(c, 99);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { a, d, b, c }));
    // Adding again moves the view to the front.
    parent->addSubview(a);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { d, b, c, a }));

    // Moving to another parent leaves the first; weak superview.
    auto other = createWithFrame<UIView>(CGRectZero);
    // Adding d to another parent removes it from the first and sets its superview to the new one.
    other->addSubview(d);
    EXPECT_EQ(d->superview(), other.get());
    EXPECT_EQ(raw(parent->subviews()), (std::vector<UIView*> { b, c, a }));
    d->removeFromSuperview();
    EXPECT_EQ(d->superview(), nullptr);
    // Removing a view that has no superview does nothing.
    d->removeFromSuperview();

    // Cycles are refused.
    a->addSubview(parent);
    parent->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    a->addSubview(nullptr);
    EXPECT_TRUE(a->subviews().empty());

    // Once the block ends, the parent is gone and the weak pointer to its child clears, so the
    // parent held the child's only remaining owning reference.
    rt::Weak<UIView> weakChild;
    {
        auto temporary = createWithFrame<UIView>(CGRectZero);
        auto child = createWithFrame<UIView>(CGRectZero);
        temporary->addSubview(child);
        weakChild = child.get();
    }
    EXPECT_EQ(weakChild.lock(), nullptr) << "the parent owned its child";
    // A fresh view's tag is 0, and the search includes the receiver itself, so tag 0 finds parent.
    EXPECT_EQ(parent->viewWithTag(0), parent.get());
    c->setTag(23);
    EXPECT_EQ(parent->viewWithTag(23), c.get());
    EXPECT_EQ(parent->viewWithTag(24), nullptr);
}

TEST_F(Views, CallbacksOfMovesAreSentThroughTheRuntime)
{
    std::vector<std::string> calls;
    // A runtime subclass of UIView records each callback. The recorded order shows
    // willMoveToWindow, then didMoveToWindow, then didMoveToSuperview.
    auto* cls = rt::defineClass("JournalingView", UIView::classObject());
    rt::addMethod(cls, UIView::sel_didMoveToSuperview, [&](rt::Object*, rt::SEL) { calls.push_back("didMoveToSuperview"); });
    rt::addMethod(cls, UIView::sel_didMoveToWindow, [&](rt::Object*, rt::SEL) { calls.push_back("didMoveToWindow"); });
    rt::addMethod(cls, UIView::sel_willMoveToWindow, [&](rt::Object*, rt::SEL, UIWindow* w) { calls.push_back(w ? "willMoveToWindow" : "willMoveToWindow nil"); });
    auto view = rt::Ref<UIView>(static_cast<UIView*>(rt::createObject(cls).get()));
    ASSERT_TRUE(view);
    auto window = makeWindow();
    window->addSubview(view);
    EXPECT_EQ(calls, (std::vector<std::string> { "willMoveToWindow", "didMoveToWindow", "didMoveToSuperview" }));
    calls.clear();
    view->removeFromSuperview();
    // On removal, willMoveToWindow receives null, and didMoveToWindow is still sent.
    EXPECT_EQ(calls, (std::vector<std::string> { "willMoveToWindow nil", "didMoveToWindow", "didMoveToSuperview" }));
    EXPECT_EQ(view->window(), nullptr);
}

TEST_F(Views, AttributesAndTheirDefaults)
{
    auto view = create<UIView>();
    EXPECT_EQ(view->frame(), CGRectZero);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->backgroundColor(), nullptr);
    // A view with no tint of its own reports systemBlue, and a child with none inherits its
    // parent's tint.
    EXPECT_EQ(view->tintColor(), UIColor::systemBlueColor());
    auto child = createWithFrame<UIView>(CGRectZero);
    view->addSubview(child);
    view->setTintColor(UIColor::redColor());
    EXPECT_EQ(child->tintColor(), UIColor::redColor()) << "inherited";

    view->setClipsToBounds(true);
    EXPECT_TRUE(view->layer()->masksToBounds());
    // A negative radius clamps to 0, and an unknown corner curve is ignored, so the last valid one
    // stays.
    view->layer()->setCornerRadius(-4);
    EXPECT_EQ(view->layer()->cornerRadius(), 0);
    view->layer()->setCornerCurve("continuous");
    view->layer()->setCornerCurve("wobbly");
    EXPECT_EQ(view->layer()->cornerCurve(), "continuous");
    EXPECT_EQ(view->layer()->delegate(), view.get());
    // The layer's delegate is its view, and the border colour defaults to black.
    EXPECT_EQ(view->layer()->borderColor(), UIColor::blackColor());

    // sizeToFit keeps the origin; a plain view fits its own size.
    view->setFrame(CGRectMake(3, 4, 10, 20));
    view->sizeToFit();
    EXPECT_EQ(view->frame(), CGRectMake(3, 4, 10, 20));
}

TEST_F(Views, WindowsAreListedByLevelAndShownOnRequest)
{
    auto high = createWithFrame<UIWindow>(CGRectMake(0, 0, 10, 10));
    auto low = createWithFrame<UIWindow>(CGRectMake(0, 0, 10, 10));
    auto alsoLow = createWithFrame<UIWindow>(CGRectMake(0, 0, 10, 10));
    // allWindows is ordered by level and then by creation order, so high comes last even though it
    // was made first.
    high->setWindowLevel(UIWindowLevelStatusBar);
    EXPECT_TRUE(high->isHidden()) << "windows start hidden";
    auto all = UIWindow::allWindows();
    auto position = [&](UIWindow* w) { return std::find(all.begin(), all.end(), w) - all.begin(); };
    EXPECT_LT(position(low), position(alsoLow));
    EXPECT_LT(position(alsoLow), position(high));
    EXPECT_TRUE(UIWindow::visibleWindows().empty());

    low->makeKeyAndVisible();
    // Unhiding through the runtime selector lists the window as visible without making it key.
    rt::send(static_cast<UIView*>(high.get()), UIView::sel_setHidden, false);
    EXPECT_EQ(UIWindow::visibleWindows(), (std::vector<UIWindow*> { low, high }));
    EXPECT_EQ(UIWindow::keyWindow(), low.get());
    // A window's window() is the window itself.
    EXPECT_EQ(high->window(), high.get());

    // A visible window lives on without other owners.
    rt::Weak<UIWindow> weak = low.get();
    // Dropping the test's reference leaves the visible window alive. Hiding it releases the last
    // reference, so the weak pointer clears and there is no key window.
    low = nullptr;
    EXPECT_TRUE(weak.lock());
    weak.get()->setHidden(true);
    EXPECT_EQ(weak.lock(), nullptr);
    EXPECT_EQ(UIWindow::keyWindow(), nullptr);
}

TEST(Platform, ScreenDeviceAndApplication)
{
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 390, 844));
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 3);
    // configureScreen changes bounds and scale, but a negative width, zero height and NaN scale
    // are ignored and the bounds stay as they were.
    platform::configureScreen(1024, 1366, 2);
    EXPECT_EQ(rt::send(UIScreen::mainScreen(), UIScreen::sel_bounds), CGRectMake(0, 0, 1024, 1366));
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2);
    platform::configureScreen(-1, 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 1024, 1366));
    // Restores the default 390 by 844 at scale 3 for the tests that follow.
    platform::configureScreen(390, 844, 3);

    EXPECT_EQ(UIDevice::currentDevice()->userInterfaceIdiom(), UIUserInterfaceIdiomPhone);
    platform::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    EXPECT_EQ(rt::send(UIDevice::currentDevice(), UIDevice::sel_userInterfaceIdiom), UIUserInterfaceIdiomPad);
    platform::setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    // setOperatingSystemVersion returns true when it accepts the string, and systemVersion then
    // reports it exactly as given.
    ASSERT_TRUE(platform::setOperatingSystemVersion("12.5.1"));
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "12.5.1");
    ASSERT_TRUE(platform::setOperatingSystemVersion("13.0"));
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "13.0");

    // The first application made is the shared one.
    EXPECT_EQ(UIApplication::existingApplication(), nullptr);
    // The first UIApplication made becomes the shared one, and later ones do not replace it.
    auto application = create<UIApplication>();
    EXPECT_EQ(UIApplication::sharedApplication(), application.get());
    EXPECT_EQ(create<UIApplication>().get() == UIApplication::sharedApplication(), false);
    auto window = createWithFrame<UIWindow>(CGRectZero);
    // A window's next responder is the application.
    EXPECT_EQ(rt::send(window.get(), UIResponder::sel_nextResponder), application.get());
}

TEST(Responders, OneFirstResponderAtATime)
{
    auto* cls = rt::defineClass("EditableView", UIView::classObject());
    // Only views whose class answers canBecomeFirstResponder with true can become first responder;
    // a plain UIView is refused.
    rt::addMethod(cls, UIResponder::sel_canBecomeFirstResponder, [](rt::Object*, rt::SEL) { return true; });
    auto a = rt::Ref<UIView>(static_cast<UIView*>(rt::createObject(cls).get()));
    auto b = rt::Ref<UIView>(static_cast<UIView*>(rt::createObject(cls).get()));
    auto plain = create<UIView>();
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(rt::send(a.get(), UIResponder::sel_becomeFirstResponder));
    EXPECT_TRUE(a->isFirstResponder());
    // When another view becomes first responder, the previous one resigns, so there is a single
    // current responder.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(UIResponder::currentFirstResponder(), b.get());
    auto parent = create<UIView>();
    parent->addSubview(b);
    // Removing a responder from a parent that is not in a window keeps it first responder, while
    // leaving a window resigns it.
    b->removeFromSuperview();
    EXPECT_EQ(UIResponder::currentFirstResponder(), b.get()) << "it was never in a window";
    auto window = createWithFrame<UIWindow>(CGRectZero);
    window->addSubview(b);
    b->removeFromSuperview();
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

}
