/*
 * Checks the CG geometry helpers and how UIView derives frame, bounds, centre and transform from
 * each other, from table-driven cases. It covers standardising negative sizes, clamping non-finite
 * and out-of-range values, hit testing that honours hidden, faint, non-interactive and transformed
 * views, and converting points between views with shifted bounds and scaled parents. The
 * hit-testing and conversion tests build view trees in a window from UIKitTest.
 */
#include "UIKitTestSupport.h"

#include "platform/uikit/Geometry.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using tavrin::test::UIKitTest;

// Non-finite inputs for the sanitising cases below.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Compares each component within a tolerance, since rotations leave rounding error in sines and
// cosines.
void expectRectNear(CGRect actual, CGRect expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

TEST(Geometry, RectHelpers)
{
    struct Case {
        CGRect rect;
        double minX, midX, maxX, minY, midY, maxY;
    };
    const Case cases[] = {
        { CGRectMake(10, 20, 30, 40), 10, 25, 40, 20, 40, 60 },
        { CGRectMake(0, 0, 0, 0), 0, 0, 0, 0, 0, 0 },
        // A negative size reads as the standardised rectangle.
        { CGRectMake(10, 10, -4, -6), 6, 8, 10, 4, 7, 10 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CGRectGetMinX(c.rect), c.minX);
        EXPECT_DOUBLE_EQ(CGRectGetMidX(c.rect), c.midX);
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(c.rect), c.maxX);
        EXPECT_DOUBLE_EQ(CGRectGetMinY(c.rect), c.minY);
        EXPECT_DOUBLE_EQ(CGRectGetMidY(c.rect), c.midY);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(c.rect), c.maxY);
    }
    // Insetting by (2, 3) moves the origin by that amount and shrinks each side by twice it: 20×10
    // becomes 16×4.
    EXPECT_EQ(CGRectInset(CGRectMake(0, 0, 20, 10), 2, 3), CGRectMake(2, 3, 16, 4));
    // Insetting a 2-wide rectangle by 2 on each side leaves a negative width, which gives the null
    // rectangle.
    EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 2, 2), 2, 0)));
    EXPECT_TRUE(CGRectEqualToRect(CGRectMake(10, 10, -4, -6), CGRectMake(6, 4, 4, 6)));
    // The union spans from the first square's origin to the second's far corner, 0 to 6.
    EXPECT_EQ(CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1)), CGRectMake(0, 0, 6, 6));
    EXPECT_TRUE(CGRectIsNull(CGRectIntersection(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1))));

    // Containment includes the minimum edges and excludes the maximum ones.
    struct Hit {
        CGPoint point;
        bool inside;
    };
    const Hit hits[] = { { { 0, 0 }, true }, { { 9.999, 4.999 }, true }, { { 10, 2 }, false }, { { 2, 5 }, false }, { { -0.001, 1 }, false } };
    for (const auto& h : hits)
        EXPECT_EQ(CGRectContainsPoint(CGRectMake(0, 0, 10, 5), h.point), h.inside) << h.point.x << "," << h.point.y;
}

TEST(Geometry, AffineTransforms)
{
    CGAffineTransform scale = CGAffineTransformMakeScale(2, 3);
    CGAffineTransform quarter = CGAffineTransformMakeRotation(std::numbers::pi / 2);
    struct Case {
        CGAffineTransform t;
        CGPoint in, out;
    };
    const Case cases[] = {
        { CGAffineTransformIdentity, { 3, 4 }, { 3, 4 } },
        { scale, { 3, 4 }, { 6, 12 } },
        { quarter, { 1, 0 }, { 0, 1 } },
        { CGAffineTransformMakeTranslation(5, -5), { 1, 1 }, { 6, -4 } },
        // Scale first, then translate.
        { CGAffineTransformConcat(scale, CGAffineTransformMakeTranslation(1, 1)), { 1, 1 }, { 3, 4 } },
        { CGAffineTransformTranslate(scale, 1, 1), { 0, 0 }, { 2, 3 } },
        { CGAffineTransformInvert(scale), { 6, 12 }, { 3, 4 } },
    };
    for (const auto& c : cases) {
        CGPoint out = CGPointApplyAffineTransform(c.in, c.t);
        EXPECT_NEAR(out.x, c.out.x, 1e-12);
        EXPECT_NEAR(out.y, c.out.y, 1e-12);
    }
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGAffineTransformConcat(scale, CGAffineTransformInvert(scale))));
    // scaleOf gives the uniform scale factor; rotation does not change it.
    EXPECT_DOUBLE_EQ(scaleOf(CGAffineTransformMakeScale(0.8, 0.8)), 0.8);
    EXPECT_NEAR(scaleOf(CGAffineTransformScale(quarter, 1.5, 1.5)), 1.5, 1e-12);
    // A singular transform has no inverse and comes back unchanged.
    EXPECT_EQ(CGAffineTransformInvert(CGAffineTransformMakeScale(0, 1)), CGAffineTransformMakeScale(0, 1));
    // Rotating the corners maps x from −1…1 and y from −2…2 to x from −2…2 and y from −1…1, hence
    // (−2, −1, 4, 2).
    expectRectNear(CGRectApplyAffineTransform(CGRectMake(-1, -2, 2, 4), quarter), CGRectMake(-2, -1, 4, 2));
}

TEST(Geometry, FrameOfTransformedViews)
{
    struct Case {
        const char* name;
        CGAffineTransform transform;
        CGRect expectedFrame;
    };
    // A 100x40 view centred on (200, 100).
    const Case cases[] = {
        { "identity", CGAffineTransformIdentity, CGRectMake(150, 80, 100, 40) },
        { "scale 0.8 about the centre", CGAffineTransformMakeScale(0.8, 0.8), CGRectMake(160, 84, 80, 32) },
        { "quarter turn", CGAffineTransformMakeRotation(std::numbers::pi / 2), CGRectMake(180, 50, 40, 100) },
        { "translation", CGAffineTransformMakeTranslation(10, 0), CGRectMake(160, 80, 100, 40) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = createWithFrame<UIView>(CGRectMake(150, 80, 100, 40));
        view->setTransform(c.transform);
        expectRectNear(view->frame(), c.expectedFrame);
        // The transform changes only the frame; centre and bounds stay as set.
        EXPECT_EQ(view->center(), (CGPoint { 200, 100 }));
        EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 40));
    }

    // Setting the frame of a scaled view keeps the scale: the bounds become
    // the frame size divided by it, and the centre the middle of the frame.
    auto view = createWithFrame<UIView>(CGRectMake(0, 0, 100, 40));
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Worked: 60×20 / 2 gives bounds 30×10, and the centre is (10 + 30, 10 + 10) = (40, 20).
    view->setFrame(CGRectMake(10, 10, 60, 20));
    EXPECT_EQ(view->transform(), CGAffineTransformMakeScale(2, 2));
    expectRectNear(view->bounds(), CGRectMake(0, 0, 30, 10));
    EXPECT_EQ(view->center(), (CGPoint { 40, 20 }));
    expectRectNear(view->frame(), CGRectMake(10, 10, 60, 20));
    // A 45-degree turn has no exact solution; the size is divided by the scale.
    view->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
    view->setFrame(CGRectMake(0, 0, 50, 50));
    // scaleOf of the rotation is 1, so the bounds equal the requested 50×50.
    expectRectNear(view->bounds(), CGRectMake(0, 0, 50, 50));
}

TEST(Geometry, NonFiniteAndNegativeFramesAreSanitised)
{
    struct Case {
        CGRect in;
        CGRect frame;
    };
    const Case cases[] = {
        { CGRectMake(nan, 5, 10, 10), CGRectMake(0, 5, 10, 10) },
        { CGRectMake(inf, -inf, nan, 3), CGRectMake(0, 0, 0, 3) },
        { CGRectMake(10, 10, -4, -6), CGRectMake(6, 4, 4, 6) },
        { CGRectMake(1, 2, 0, 0), CGRectMake(1, 2, 0, 0) },
    };
    for (const auto& c : cases) {
        auto view = createWithFrame<UIView>(c.in);
        EXPECT_EQ(view->frame(), c.frame);
        // Moving to another frame first ensures setFrame itself sanitises, instead of the check
        // passing on an unchanged frame.
        view->setFrame(CGRectMake(0, 0, 1, 1));
        view->setFrame(c.in);
        EXPECT_EQ(view->frame(), c.frame);
    }
    auto view = createWithFrame<UIView>(CGRectMake(0, 0, 10, 10));
    view->setCenter({ nan, 4 });
    // Only the NaN component is zeroed; the finite y is kept.
    EXPECT_EQ(view->center(), (CGPoint { 0, 4 }));
    view->setTransform(CGAffineTransformMake(nan, 0, 0, 1, 0, 0));
    // A transform with any NaN entry is replaced by the identity.
    EXPECT_TRUE(CGAffineTransformIsIdentity(view->transform()));
    view->setAlpha(nan);
    // A NaN alpha reads as 0, and alpha above 1 is clamped to 1.
    EXPECT_EQ(view->alpha(), 0);
    view->setAlpha(7);
    EXPECT_EQ(view->alpha(), 1);
}

class HitTesting : public UIKitTest { };

TEST_F(HitTesting, FrontmostEligibleViewWins)
{
    auto window = makeWindow(CGRectMake(0, 0, 300, 300));
    auto back = createWithFrame<UIView>(CGRectMake(0, 0, 200, 200));
    auto front = createWithFrame<UIView>(CGRectMake(100, 100, 100, 100));
    auto child = createWithFrame<UIView>(CGRectMake(10, 10, 20, 20));
    // Sticks out of its parent: outside the parent's bounds it is not hit.
    auto overhang = createWithFrame<UIView>(CGRectMake(-50, 0, 60, 10));
    auto hidden = createWithFrame<UIView>(CGRectMake(0, 0, 50, 50));
    auto faint = createWithFrame<UIView>(CGRectMake(50, 0, 50, 50));
    auto inert = createWithFrame<UIView>(CGRectMake(0, 50, 50, 50));
    // Scaled twice about its centre (150, 25): covers 120...180 across.
    auto scaled = createWithFrame<UIView>(CGRectMake(135, 10, 30, 30));
    window->addSubview(back);
    window->addSubview(front);
    front->addSubview(child);
    front->addSubview(overhang);
    back->addSubview(hidden);
    back->addSubview(faint);
    back->addSubview(inert);
    // Added last, so it is frontmost among the window's subviews.
    window->addSubview(scaled);
    hidden->setHidden(true);
    faint->setAlpha(0.005);
    inert->setUserInteractionEnabled(false);
    scaled->setTransform(CGAffineTransformMakeScale(2, 2));

    struct Case {
        CGPoint point;
        UIView* expected;
    };
    const Case cases[] = {
        { { 115, 115 }, child },
        { { 150, 150 }, front },
        { { 50, 150 }, back },
        { { 10, 10 }, back }, // hidden
        { { 60, 10 }, back }, // alpha below 0.01
        { { 10, 60 }, back }, // no user interaction
        { { 60, 102 }, back }, // the overhang, outside its parent
        { { 105, 102 }, overhang },
        { { 122, 25 }, scaled },
        { { 250, 250 }, window },
        { { 301, 10 }, nullptr },
    };
    for (const auto& c : cases) {
        UIView* hit = rt::send(window.get(), UIView::sel_hitTest_withEvent, c.point, static_cast<UIEvent*>(nullptr));
        EXPECT_EQ(hit, c.expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(HitTesting, ConversionBetweenViews)
{
    auto window = makeWindow(CGRectMake(0, 0, 300, 300));
    auto outer = createWithFrame<UIView>(CGRectMake(10, 20, 100, 100));
    auto inner = createWithFrame<UIView>(CGRectMake(5, 5, 40, 40));
    window->addSubview(outer);
    outer->addSubview(inner);
    // Bounds origin (0, 10) shifts outer's contents up by 10: inner's origin lands at (10 + 5, 20
    // + 5 − 10) = (15, 15) in the window.
    outer->setBounds(CGRectMake(0, 10, 100, 100));
    EXPECT_EQ(inner->convertPoint({ 0, 0 }, nullptr), (CGPoint { 15, 15 }));
    // In outer's coordinates inner's origin is its frame origin, with no bounds shift applied.
    EXPECT_EQ(inner->convertPoint({ 0, 0 }, outer), (CGPoint { 5, 5 }));
    EXPECT_EQ(outer->convertPointFrom({ 15, 15 }, nullptr), (CGPoint { 5, 5 }));
    EXPECT_EQ(inner->convertRect(CGRectMake(0, 0, 10, 10), window), CGRectMake(15, 15, 10, 10));
    outer->setTransform(CGAffineTransformMakeScale(2, 2));
    // The outer view's centre (60, 70) stays put; its bounds middle (50, 60) lands on it.
    CGPoint p = inner->convertPoint({ 0, 0 }, nullptr);
    // Worked: (60 − 90, 70 − 110) = (−30, −40).
    EXPECT_DOUBLE_EQ(p.x, 60 + (5 - 50) * 2);
    EXPECT_DOUBLE_EQ(p.y, 70 + (5 - 60) * 2);
    // Converting back from the window undoes both the scale and the bounds shift.
    CGPoint back = inner->convertPointFrom(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
}

}
