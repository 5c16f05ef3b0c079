// The selection mode: every other selectable pill slides out from under the
// active one into a column below it; a tap on one makes it the primary pill.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinMetrics.h"
#include "framework/TavrinSettings.h"
#include "host/registry/TavrinModuleInstanceManager.h"
#include "platform/outside/TavrinModuleRepository.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/_UIBackdropView.h"

#include <cstdio>

namespace {

using namespace tavrin::metrics;

constexpr double pillGap = 12.0;
constexpr double editingDimmingAlpha = 0.7;
constexpr UIViewAnimationOptions curveEaseOut = UIViewAnimationOptionCurveEaseOut;
// The line saying a choice was not stored stays this long.
constexpr double choiceNoticeSeconds = 4.0;
constexpr double choiceNoticeFontSize = 11.0;

// With no registry the list is empty, so the selection and dismissal loops do nothing.
std::vector<rt::Ref<TavrinModuleInstance>> allModuleInstances()
{
    auto* registry = TavrinModuleInstanceManager::sharedInstance();
    return registry ? registry->moduleInstances() : std::vector<rt::Ref<TavrinModuleInstance>> {};
}

std::string identifierOf(TavrinModuleInstance* instance)
{
    // An instance without metadata gets an empty identifier and is compared as such.
    return instance->metadata() ? instance->metadata()->identifier() : std::string();
}

}

void TavrinPillContainerViewController::presentPillsForSelection()
{
    // Set before anything moves. From here on, requestPillForIdentifier refuses temporary pills,
    // and updatePillForChangeOfIdentifier leaves the active pill's frame alone.
    m_editing = true;
    CGRect pill = pillFrame();
    std::string active = activePillIdentifier();
    auto instances = allModuleInstances();

    // Every other pill, selectable or not, is first placed on the active pill's frame, so the
    // animation below slides it out from under the pill.
    for (auto& instance : instances) {
        if (identifierOf(instance) == active)
            continue;
        auto controller = instance->contentViewController();
        rt::send(controller ? controller->view() : nullptr, UIView::sel_setFrame, pill);
    }

    rt::Ref<TavrinPillContainerViewController> self(this);
    UIView::animateWithDuration(0.2, 0.0, curveEaseOut, [self, instances, active, pill] {
        // Counts only the pills actually placed, so skipped ones leave no gap. With pill y 10 and
        // height 21.333, the first lands at 10 + 33.333 = 43.333 and the second at 76.667.
        int placed = 0;
        for (auto& instance : instances) {
            if (identifierOf(instance) == active)
                continue;
            auto controller = instance->contentViewController();
            if (!rt::send(controller.get(), TavrinContentModule::sel_userSelectable))
                continue;
            UIView* candidate = controller->view();
            // Candidates go into the full view, not the container. Bringing the container to the
            // front keeps the active pill above the column.
            rt::send(self->view(), UIView::sel_addSubview, candidate);
            self->view()->bringSubviewToFront(self->m_containerView.get());
            rt::send(candidate, UIView::sel_setFrame,
                CGRectMake(pill.origin.x, pill.origin.y + (placed + 1) * (pill.size.height + pillGap), pill.size.width, pill.size.height));
            rt::send(candidate, UIView::sel_setAlpha, 1.0);
            // The backdrop is shown even if hideBackground hid it; dismissal hides it again on the
            // active pill.
            rt::send(rt::send(controller.get(), TavrinContentModule::sel_pillBackdropView).get(), UIView::sel_setHidden, false);
            ++placed;
        }
        if (dimming())
            self->view()->setBackgroundColor(UIColor::colorWithWhite(0.0, editingDimmingAlpha));
    }, [self](bool) {
        self->m_editing = true;
    });
}

void TavrinPillContainerViewController::dismissEditingMode()
{
    CGRect pill = pillFrame();
    std::string active = activePillIdentifier();
    auto instances = allModuleInstances();

    rt::Ref<TavrinPillContainerViewController> self(this);
    // Reverses the selection. The active pill returns to its inset position in the container, and
    // every other pill slides back under it and fades; the completion then removes the others.
    UIView::animateWithDuration(0.2, 0.0, curveEaseOut, [self, instances, active, pill] {
        for (auto& instance : instances) {
            auto controller = instance->contentViewController();
            if (!controller)
                continue;
            UIView* pillView = controller->view();
            if (identifierOf(instance) == active) {
                rt::send(pillView, UIView::sel_setFrame, CGRectMake(containerMargin, containerMargin, pill.size.width, pill.size.height));
            } else {
                rt::send(pillView, UIView::sel_setFrame, pill);
                rt::send(pillView, UIView::sel_setAlpha, 0.0);
            }
        }
        if (dimming())
            self->view()->setBackgroundColor(UIColor::colorWithWhite(0.0, 0.0));
    }, [self, instances](bool) {
        // Read again after the animation, since the active pill may have changed while it ran.
        std::string active = self->activePillIdentifier();
        for (auto& instance : instances) {
            auto controller = instance->contentViewController();
            if (!controller)
                continue;
            if (identifierOf(instance) == active) {
                if (tavrin::readBool(tavrin::key::hideBackground))
                    rt::send(rt::send(controller.get(), TavrinContentModule::sel_pillBackdropView).get(), UIView::sel_setHidden, true);
            } else {
                // Non-active pill views are taken out of the full view, where selection mode put
                // them.
                rt::send(controller->view(), UIView::sel_removeFromSuperview);
            }
        }
        if (tavrin::systemIsBelow13()) {
            CGRect frame = self->view()->frame();
            rt::send(self->view(), UIView::sel_setFrame, CGRectMake(0, 0, frame.size.width, statusBarStripHeight));
        }
        // Editing ends only when the animation finishes, so temporary requests stay refused until
        // then.
        self->m_editing = false;
    });
}

void TavrinPillContainerViewController::swipeUpGestureFired(UIGestureRecognizer* recognizer)
{
    auto* swipe = rt::cast<UISwipeGestureRecognizer>(recognizer);
    // Only an upward swipe resets the primary pill to timePillIdentifier.
    if (swipe && swipe->direction() == UISwipeGestureRecognizerDirectionUp)
        rt::send(this, TavrinPillContainer::sel_resetActivePill);
}

std::optional<std::string> TavrinPillContainerViewController::choiceNotice() const
{
    // Returns the text only while the notice is visible. Once the delayed removal takes it out of
    // the view, the answer is nullopt.
    if (!m_choiceNoticeLabel || m_choiceNoticeLabel->isHidden() || !m_choiceNoticeLabel->superview())
        return std::nullopt;
    return m_choiceNoticeLabel->text();
}

void TavrinPillContainerViewController::showChoiceNotStored(const std::string& identifier)
{
    // A banner would be taken by the notification pill; the line stands
    // where the chosen pill stood in the column, under the pill.
    std::fprintf(stderr, "Tavrin: the primary pill %s could not be stored; it lasts until the next restart\n", identifier.c_str());
    // The label is built once and reused by later notices.
    if (!m_choiceNoticeLabel) {
        m_choiceNoticeLabel = rt::make<UILabel>();
        m_choiceNoticeLabel->setFont(UIFont::systemFontOfSize(choiceNoticeFontSize));
        m_choiceNoticeLabel->setTextColor(UIColor::whiteColor());
        m_choiceNoticeLabel->setBackgroundColor(UIColor::colorWithWhite(0.0, editingDimmingAlpha));
        m_choiceNoticeLabel->setTextAlignment(NSTextAlignmentCenter);
        m_choiceNoticeLabel->layer()->setCornerRadius(6.0);
        m_choiceNoticeLabel->setClipsToBounds(true);
    }
    m_choiceNoticeLabel->setText("Not saved: this pill lasts until the next restart");
    CGRect pill = pillFrame();
    // The fitted size plus 16 points of width and 6 of height gives the padding. The label is
    // centred under the pill, one pillGap below its bottom edge.
    CGSize size = m_choiceNoticeLabel->sizeThatFits(CGSizeMake(1000.0, 1000.0));
    double width = size.width + 16.0;
    rt::send(m_choiceNoticeLabel.get(), UIView::sel_setFrame,
        CGRectMake(pill.origin.x + (pill.size.width - width) / 2, pill.origin.y + pill.size.height + pillGap, width, size.height + 6.0));
    rt::send(m_choiceNoticeLabel.get(), UIView::sel_setHidden, false);
    rt::send(view(), UIView::sel_addSubview, m_choiceNoticeLabel.get());
    // Each notice takes a new number, and the delayed removal acts only if no later notice has
    // replaced it. A second failure within four seconds therefore keeps its full display time.
    uint64_t showing = ++m_choiceNoticeShowing;
    rt::Ref<TavrinPillContainerViewController> self(this);
    platform::dispatch::after(choiceNoticeSeconds, [self, showing] {
        if (self->m_choiceNoticeShowing == showing)
            rt::send(self->m_choiceNoticeLabel.get(), UIView::sel_removeFromSuperview);
    });
}
