// The system's own status bar around the pill. On iOS 13 and later a black
// "destOut" view cut into the status bar erases the stock items where the
// pill sits; below iOS 13 those items are hidden one by one. The system's
// call capsule shrinks to a speck out of the pill's way. Every style request
// and every fade-in of the modern status bar, in any process, sets the
// pill's foreground colour and is announced as
// "TavrinUpdateForStatusBarStyle". Where the pill is meant to be hidden
// (a blacklisted application in front, the lock screen when the user asked),
// the stock items show again.

#include "HookTable.h"
#include "PillHidingTest.h"

#include "framework/TavrinNotifications.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinSettingsKeys.h"
#include "host/startup/StartupFlags.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <cstdint>

namespace {

const rt::Sel<UIView*()> sel_cutoutView { "cutoutView" };
const rt::Sel<void(UIView*)> sel_setCutoutView { "setCutoutView:" };
const rt::Sel<bool()> sel_hasChangeListener { "hasChangeListener" };
const rt::Sel<void(bool)> sel_setHasChangeListener { "setHasChangeListener:" };
const rt::Sel<void()> sel_adjustStatusBarCutout { "adjustStatusBarCutout" };

// The cutout: 40 points high from the top of the status bar.
constexpr double cutoutHeight = 40;
// Where the system's capsule is sent: a 3-point speck at x = 320.
constexpr double capsuleX = 320;
constexpr double capsuleY = 5;
constexpr double capsuleSide = 3;
// The pill's band among the items of an iOS-12 status bar.
constexpr double bandMaxY = 25;
constexpr double springBoardBandMaxX = 60;
constexpr double appBandInset = 25;
constexpr double newItemBandMaxX = 100;
// The status-bar style whose content is dark, and an ease-out animation.
constexpr int32_t darkContentStyle = 3;
constexpr UIViewAnimationOptions easeOut = UIViewAnimationOptionCurveEaseOut;

using tavrin::PillPosition;

double screenWidth()
{
    return UIScreen::mainScreen()->bounds().size.width;
}

bool isKindOfClassNamed(UIView* view, const char* className)
{
    return view && rt::isKindOf(view, rt::getClass(className));
}

// The control centre's status bar holds the foreground view three levels up.
bool isInControlCenter(UIView* foregroundView)
{
    UIView* ancestor = foregroundView->superview();
    for (int level = 1; ancestor && level < 3; ++level)
        ancestor = ancestor->superview();
    return isKindOfClassNamed(ancestor, "CCUIStatusBar");
}

CGRect cutoutFrame(int32_t position, double width)
{
    switch (PillPosition(position)) {
    case PillPosition::Left:
        return CGRectMake(0, 0, width / 3, cutoutHeight);
    case PillPosition::Right:
        return CGRectMake(width / 2 - width / 8, 0, width / 4, cutoutHeight);
    case PillPosition::Centre:
        break;
    }
    return CGRectMake(width / 2 - width / 6, 0, width / 3, cutoutHeight);
}

rt::Ref<UIViewController> container()
{
    return TavrinPillContainer::sharedInstance();
}

UIView* containerView(const rt::Ref<UIViewController>& controller)
{
    return rt::send(controller.get(), TavrinPillContainer::sel_containerView).get();
}

void setForegroundColor(UIColor* color)
{
    rt::send(container().get(), TavrinPillContainer::sel_setForegroundColor, color);
}

void postStyleChange()
{
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::updateForStatusBarStyle, nullptr);
}

// Shows (alpha 1, not hidden) or hides (alpha 0, hidden) a status-bar item.
void showItem(UIView* item, bool shown)
{
    rt::send(item, UIView::sel_setAlpha, shown ? 1.0 : 0.0);
    rt::send(item, UIView::sel_setHidden, !shown);
}

bool inBand(UIView* view, double maxX)
{
    CGRect frame = view->frame();
    return frame.origin.x < maxX && frame.origin.y < bandMaxY && frame.size.width < screenWidth() / 2;
}

void adjustStatusBarCutout(UIView* self)
{
    UIView* cutout = rt::send(self, sel_cutoutView);
    rt::send(cutout, UIView::sel_setHidden, isInControlCenter(self) || tavrin::pillHidingTest());
}

}

// iOS 13 and later: the cutout, made once and shown or hidden at every pass.
TAVRIN_HOOK(SpringBoard, "_UIStatusBarForegroundView", "layoutSubviews", [](const tavrin::Original<void()>& original, UIView* self) {
    original(self);
    if (!rt::send(self, sel_hasChangeListener)) {
        rt::send(self, sel_setHasChangeListener, true);
        NSNotificationCenter::defaultCenter()->addObserver(self, sel_adjustStatusBarCutout, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);
        auto cutout = create<UIView>();
        rt::send(cutout.get(), UIView::sel_setFrame, cutoutFrame(tavrin::startupFlags().pillPosition, screenWidth()));
        rt::send(self, sel_setCutoutView, cutout.get());
        rt::send(cutout.get(), UIView::sel_setBackgroundColor, UIColor::blackColor());
        rt::send(cutout->layer(), CALayer::sel_setCompositingFilter, std::optional<std::string>("destOut"));
        // Without a superview the cutout goes nowhere, and is never made again.
        rt::send(self->superview(), UIView::sel_addSubview, cutout.get());
    }
    rt::send(self, sel_adjustStatusBarCutout);
});

TAVRIN_ADD_METHOD(SpringBoard, "_UIStatusBarForegroundView", "adjustStatusBarCutout", [](UIView* self) { adjustStatusBarCutout(self); });
TAVRIN_ADD_PROPERTY(SpringBoard, "_UIStatusBarForegroundView", "cutoutView", UIView*);
TAVRIN_ADD_PROPERTY(SpringBoard, "_UIStatusBarForegroundView", "hasChangeListener", bool);

// The system's capsule never covers the pill.
TAVRIN_HOOK(SpringBoard, "_UIStatusBarPillView", "layoutSubviews", [](const tavrin::Original<void()>& original, UIView* self) {
    original(self);
    rt::send(self, UIView::sel_setFrame, CGRectMake(capsuleX, capsuleY, capsuleSide, capsuleSide));
});

TAVRIN_HOOK(SpringBoard, "_UIStatusBarPillView", "setCenter:", [](const tavrin::Original<void(CGPoint)>& original, UIView* self, CGPoint center) {
    if (isKindOfClassNamed(self->superview(), "_UIStatusBarForegroundView"))
        rt::send(self, UIView::sel_setFrame, CGRectMake(capsuleX, capsuleY, capsuleSide, capsuleSide));
    original(self, center);
});

TAVRIN_HOOK(SpringBoard, "_UIStatusBarPillView", "setFrame:", [](const tavrin::Original<void(CGRect)>& original, UIView* self, CGRect frame) {
    if (isKindOfClassNamed(self->superview(), "_UIStatusBarForegroundView"))
        frame = CGRectMake(capsuleX, frame.origin.y, capsuleSide, capsuleSide);
    original(self, frame);
});

// Every process: the style decides whether the pill's text is white or black.
TAVRIN_HOOK(Everywhere, "UIStatusBar_Modern", "requestStyle:", [](const tavrin::Original<void(long)>& original, UIView* self, long requested) {
    original(self, requested);
    auto style = static_cast<int32_t>(requested);
    if (style != 0 && !rt::send(self, UIView::sel_isHidden))
        setForegroundColor(style == darkContentStyle ? UIColor::blackColor() : UIColor::whiteColor());
    postStyleChange();
});

TAVRIN_HOOK(Everywhere, "UIStatusBar_Modern", "setAlpha:", [](const tavrin::Original<void(double)>& original, UIView* self, double alpha) {
    original(self, alpha);
    auto controller = container();
    if (alpha > 0) {
        auto style = static_cast<int32_t>(rt::send(self, UIStatusBar_Base::sel__requestStyle));
        setForegroundColor(style == darkContentStyle ? UIColor::blackColor() : UIColor::whiteColor());
        rt::send(containerView(controller), UIView::sel_setAlpha, 1.0);
        postStyleChange();
        return;
    }
    // Over a rotated application the pill goes with the status bar.
    UIView* superview = self->superview();
    if (!superview || !isKindOfClassNamed(superview->superview(), "_SBOrientationTransformedContentView"))
        return;
    rt::Ref<UIView> pill(containerView(controller));
    rt::send(rt::getClass("UIView"), UIView::sel_animateWithDuration_delay_options_animations_completion, 0.0, 0.0, easeOut,
        std::function<void()>([pill] { rt::send(pill.get(), UIView::sel_setAlpha, 0.0); }), std::function<void(bool)>([](bool) { }));
});

// Below iOS 13, SpringBoard's status bar: the items in the pill's band show
// exactly when the pill is meant to be hidden.
TAVRIN_HOOK(SpringBoardBelow13, "UIStatusBarForegroundView", "layoutSubviews", [](const tavrin::Original<void()>& original, UIView* self) {
    original(self);
    if (!rt::send(self, sel_hasChangeListener)) {
        rt::send(self, sel_setHasChangeListener, true);
        NSNotificationCenter::defaultCenter()->addObserver(self, UIView::sel_layoutSubviews, std::string(TavrinNotification::updateForStatusBarStyle), nullptr);
    }
    if (isInControlCenter(self))
        return;
    bool shown = tavrin::pillHidingTest();
    for (const auto& subview : std::vector(self->subviews())) {
        if (isKindOfClassNamed(subview.get(), "_UIStatusBarPillView"))
            break;
        if (inBand(subview.get(), springBoardBandMaxX))
            showItem(subview.get(), shown);
    }
});

TAVRIN_HOOK(SpringBoardBelow13, "UIStatusBarForegroundView", "addSubview:", [](const tavrin::Original<void(UIView*)>& original, UIView* self, UIView* view) {
    original(self, view);
    if (view && inBand(view, springBoardBandMaxX))
        showItem(view, tavrin::pillHidingTest());
});

TAVRIN_ADD_PROPERTY(SpringBoardBelow13, "UIStatusBarForegroundView", "hasChangeListener", bool);

// Below iOS 13, an application's own status bar: the band under the pill is cleared.
TAVRIN_HOOK(AppBelow13, "UIStatusBarForegroundView", "layoutSubviews", [](const tavrin::Original<void()>& original, UIView* self) {
    original(self);
    for (const auto& subview : std::vector(self->subviews())) {
        if (isKindOfClassNamed(subview.get(), "_UIStatusBarPillView"))
            break;
        showItem(subview.get(), !inBand(subview.get(), screenWidth() / 2 - appBandInset));
    }
});

TAVRIN_HOOK(AppBelow13, "UIStatusBarForegroundView", "addSubview:", [](const tavrin::Original<void(UIView*)>& original, UIView* self, UIView* view) {
    original(self, view);
    if (view && inBand(view, newItemBandMaxX))
        showItem(view, false);
});
