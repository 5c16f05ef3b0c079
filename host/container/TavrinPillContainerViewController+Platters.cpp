// Platters: a module's larger panel, opened under the status bar on a
// rounded, blurred backdrop, closed by a tap or an upward swipe on the
// container's view, which covers the screen while a platter is open.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinMetrics.h"
#include "framework/TavrinNotifications.h"
#include "framework/TavrinSettings.h"
#include "host/SpringBoardQueries.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/_UIBackdropView.h"

namespace {

using namespace tavrin::metrics;

// The platter's origin, in the container view's coordinates. Eight points from the left also
// leaves eight on the right, because the width below subtracts 16.
constexpr double platterX = 8.0;
constexpr double platterY = 38.0;
// Presenting starts the platter at this scale and animates it to identity. Dismissing animates it
// back to this scale while fading it out.
constexpr double platterZoomScale = 0.9;
constexpr double platterDimmingAlpha = 0.3;
constexpr UIViewAnimationOptions curveEaseOut = UIViewAnimationOptionCurveEaseOut;

}

void TavrinPillContainerViewController::presentPlatterViewController(UIViewController* platter, double height)
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    // The container's view is stretched to the whole screen, so the tap and swipe recognizers it
    // carries can catch a touch anywhere to close the platter.
    rt::send(view(), UIView::sel_setFrame, CGRectMake(0, 0, screen.size.width, screen.size.height));

    if (tavrin::readBool(tavrin::key::lockscreenPlatters) && tavrin::springboard::isUILocked())
        return;

    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::updatePill, nullptr);
    // Sets the flag that dismissOverlay reads. It stays true until dismissal begins.
    m_presentingPlatter = true;
    rt::send(m_platterView.get(), UIView::sel_setHidden, false);
    rt::send(m_platterBackdropView.get(), UIView::sel_setHidden, false);

    // For example, a 375-point-wide screen gives 359. On an iPad the platter takes half the
    // screen, so 1024 gives 496.
    double width = screen.size.width - 16.0;
    auto* device = UIDevice::currentDevice();
    if (rt::respondsTo(device, UIDevice::sel_userInterfaceIdiom) && rt::send(device, UIDevice::sel_userInterfaceIdiom) == UIUserInterfaceIdiomPad)
        width = screen.size.width * 0.5 - 16.0;

    CGRect frame = CGRectMake(platterX, platterY, width, height);
    rt::send(m_platterBackdropView.get(), UIView::sel_setFrame, frame);
    rt::send(m_platterView.get(), UIView::sel_setFrame, frame);
    // The backdrop is a subview of the platter view, so it is reset to the platter's bounds
    // (origin 0,0, same size). This overrides the screen-coordinate frame set just above.
    rt::send(m_platterBackdropView.get(), UIView::sel_setFrame, m_platterView->bounds());

    auto zoomed = CGAffineTransformMakeScale(platterZoomScale, platterZoomScale);
    rt::send(m_platterView.get(), UIView::sel_setTransform, zoomed);
    rt::send(m_platterBackdropView.get(), UIView::sel_setTransform, zoomed);

    rt::Ref<UIView> platterContent = platter ? rt::Ref<UIView>(platter->view()) : nullptr;
    rt::send(m_platterView.get(), UIView::sel_addSubview, platterContent.get());
    rt::send(platter, UIViewController::sel_viewWillAppear, true);
    if (platterContent) {
        // The tag lets dismissal find and remove exactly this content view once the fade ends.
        platterContent->setTag(platterTag);
        rt::send(platterContent.get(), UIView::sel_setFrame, m_platterBackdropView->bounds());
    }

    // The retained reference keeps the controller alive until the animation block has run.
    rt::Ref<TavrinPillContainerViewController> self(this);
    UIView::animateWithDuration(0.2, 0.0, curveEaseOut, [self, platterContent] {
        rt::send(self->m_platterView.get(), UIView::sel_setTransform, CGAffineTransformIdentity);
        rt::send(self->m_platterBackdropView.get(), UIView::sel_setTransform, CGAffineTransformIdentity);
        if (dimming())
            self->view()->setBackgroundColor(UIColor::colorWithWhite(0.0, platterDimmingAlpha));
        rt::send(platterContent.get(), UIView::sel_setFrame, self->m_platterBackdropView->bounds());
    }, nullptr);
}

void TavrinPillContainerViewController::dismissPlatterViewControllerAnimated(bool)
{
    // Cleared at once rather than in the completion, so a tap during the fade goes nowhere instead
    // of dismissing again.
    m_presentingPlatter = false;
    rt::Ref<TavrinPillContainerViewController> self(this);
    UIView::animateWithDuration(0.1, 0.0, curveEaseOut, [self] {
        if (dimming())
            self->view()->setBackgroundColor(UIColor::colorWithWhite(0.0, 0.0));
        auto zoomed = CGAffineTransformMakeScale(platterZoomScale, platterZoomScale);
        rt::send(self->m_platterView.get(), UIView::sel_setTransform, zoomed);
        rt::send(self->m_platterBackdropView.get(), UIView::sel_setTransform, zoomed);
        rt::send(self->m_platterView.get(), UIView::sel_setAlpha, 0.0);
    }, [self](bool) {
        // The completion hides both views and restores alpha 1 and identity transforms. Presenting
        // only unhides and sets the transform, so without the alpha reset the next platter would
        // stay invisible.
        rt::send(self->m_platterView.get(), UIView::sel_setHidden, true);
        rt::send(self->m_platterBackdropView.get(), UIView::sel_setHidden, true);
        rt::send(self->m_platterView.get(), UIView::sel_setAlpha, 1.0);
        rt::send(self->m_platterView.get(), UIView::sel_setTransform, CGAffineTransformIdentity);
        rt::send(self->m_platterBackdropView.get(), UIView::sel_setTransform, CGAffineTransformIdentity);
        // When systemIsBelow13 holds, the full-screen view is shrunk back to a strip
        // statusBarStripHeight tall, across its current width.
        if (tavrin::systemIsBelow13()) {
            CGRect frame = self->view()->frame();
            rt::send(self->view(), UIView::sel_setFrame, CGRectMake(0, 0, frame.size.width, statusBarStripHeight));
        }
        // Iterates a copy of the subviews, so removing the tagged ones does not disturb the walk.
        auto subviews = self->m_platterView->subviews();
        for (auto& subview : subviews) {
            if (subview->tag() == platterTag)
                rt::send(subview.get(), UIView::sel_removeFromSuperview);
        }
    });
}

void TavrinPillContainerViewController::dismissOverlay()
{
    // Target of the view's tap and swipe recognizers. Editing mode takes precedence over an open
    // platter, and with neither active the gesture does nothing.
    if (m_editing)
        rt::send(this, TavrinPillContainer::sel_dismissEditingMode);
    else if (m_presentingPlatter)
        rt::send(this, TavrinPillContainer::sel_dismissPlatterViewControllerAnimated, true);
}
