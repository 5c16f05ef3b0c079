/*
 * Builds home-screen icon views that each carry an application's bundle identifier and answer taps
 * through a runtime-registered selector. A tap goes from the tap recognizer to handleTap, which
 * asks the shared SpringBoard to launch that identifier unless icon editing is on.
 * visibleIconCentre searches the home screen window's view tree for the matching icon, then
 * confirms that a touch at the icon's centre would land on the icon itself.
 */
#include "platform/springboard/SBIconView.h"

#include "platform/springboard/SBHomeScreenViewController.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SBRootFolderController.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"

#include <functional>

RT_DEFINE_CLASS(SBIconView, UIView)
{
    // The selector is registered here so that the tap recognizer made in iconViewForApplication
    // can reach handleTap through the runtime.
    rt::addMethod(cls, sel__handleTap, &SBIconView::handleTap);
}

SBIconView::~SBIconView() = default;

rt::Ref<SBIconView> SBIconView::iconViewForApplication(std::string bundleIdentifier, CGRect frame)
{
    auto icon = create<SBIconView>();
    icon->m_bundleIdentifier = std::move(bundleIdentifier);
    icon->setFrame(frame);
    // The icon is both the recognizer's target and its view, so each icon launches only its own
    // bundle identifier.
    auto tap = UITapGestureRecognizer::initWithTarget(icon.get(), sel__handleTap);
    icon->addGestureRecognizer(tap.get());
    return icon;
}

void SBIconView::handleTap()
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    // Taps while icons are being edited are swallowed, so moving icons never launches anything.
    if (!springBoard || springBoard->isIconEditing())
        return;
    springBoard->launchApplication(m_bundleIdentifier);
}

namespace {

// Depth-first, parent before children: the first icon found with that identifier wins, and nullptr
// means none is in the tree.
SBIconView* findIcon(UIView* view, const std::string& bundleIdentifier)
{
    if (auto* icon = rt::cast<SBIconView>(view); icon && icon->applicationBundleIdentifier() == bundleIdentifier)
        return icon;
    for (const auto& subview : view->subviews()) {
        if (auto* found = findIcon(subview.get(), bundleIdentifier))
            return found;
    }
    return nullptr;
}

}

namespace platform {

std::optional<CGPoint> visibleIconCentre(const std::string& bundleIdentifier)
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    // Any of these makes the icon unreachable by a user: no SpringBoard, an application in front,
    // a dark screen, or the lock.
    if (!springBoard || !springBoard->isShowingHomescreen() || !springBoard->isScreenOn() || SBLockScreenManager::sharedInstance()->isUILocked())
        return std::nullopt;
    UIWindow* window = springBoard->homeScreenWindow();
    if (!window || window->isHidden())
        return std::nullopt;
    SBIconView* icon = findIcon(window, bundleIdentifier);
    if (!icon || !icon->superview())
        return std::nullopt;
    // The frame is in the superview's coordinates, so it is converted before the centre is taken;
    // a converted frame at (20,100) sized 60x60 gives the centre (50,130).
    CGRect frame = icon->superview()->convertRect(icon->frame(), nullptr);
    CGPoint centre { frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 };
    // Whatever lies above the icon (a platter, an overlay) takes the touch instead.
    for (UIView* hit = hitTestScreen(centre); hit; hit = hit->superview()) {
        // Walking up from the hit view lets a touch on one of the icon's own subviews still count
        // as reaching the icon.
        if (hit == icon)
            return centre;
    }
    return std::nullopt;
}

}
