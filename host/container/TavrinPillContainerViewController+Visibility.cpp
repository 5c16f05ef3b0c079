// When the container hides the pill on its own: on the lock screen when the
// user has turned that off, and while a blacklisted application is in front.
// Each rule sets the hidden state outright, so the last one to run wins.

#include "TavrinPillContainerViewController.h"

#include "framework/TavrinSettings.h"
#include "host/SpringBoardQueries.h"
#include "platform/foundation/Dispatch.h"
#include "platform/outside/SparkAppList.h"
#include "platform/uikit/UIView.h"

namespace {
constexpr double visibilityCheckDelay = 0.5;
}

void TavrinPillContainerViewController::unhide()
{
    if (!tavrin::readBool(tavrin::key::enableLS)) {
        rt::send(m_containerView.get(), UIView::sel_setHidden, true);
        return;
    }
    if (m_editing)
        rt::send(this, TavrinPillContainer::sel_dismissEditingMode);
    rt::send(m_containerView.get(), UIView::sel_setHidden, false);
    rt::send(this, TavrinPillContainer::sel_frontMostApplicationChanged);
}

void TavrinPillContainerViewController::frontMostApplicationChanged()
{
    rt::Ref<TavrinPillContainerViewController> self(this);
    platform::dispatch::after(visibilityCheckDelay, [self] {
        namespace sb = tavrin::springboard;
        if (sb::isCoverSheetPushedAway() && !sb::isShowingHomescreen()) {
            auto front = sb::frontMostApplicationBundleIdentifier();
            if (front && SparkAppList::doesIdentifier(std::string(tavrin::blacklistIdentifier), std::string(tavrin::blacklistKey), *front)) {
                rt::send(self->m_containerView.get(), UIView::sel_setHidden, true);
                return;
            }
        }
        bool hidden = tavrin::readBool(tavrin::key::enableLS) ? false : tavrin::springboard::isUILocked();
        rt::send(self->m_containerView.get(), UIView::sel_setHidden, hidden);
    });
}
