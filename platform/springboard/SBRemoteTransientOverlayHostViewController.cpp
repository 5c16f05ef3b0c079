/*
 * Hosts a remote service's sheet: overlayForService records the service's bundle identifier, and
 * loadView later builds a dimmed full-screen view with a rounded sheet along the bottom edge that
 * shows that identifier as its title. The identifier, dismiss and loadView are registered with the
 * runtime, so SpringBoard can drive the controller through messages, and dismiss asks SpringBoard
 * to remove it.
 */
#include "platform/springboard/SBRemoteTransientOverlayHostViewController.h"

#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"

RT_DEFINE_CLASS(SBRemoteTransientOverlayHostViewController, UIViewController)
{
    rt::addMethod(cls, sel_serviceBundleIdentifier, &SBRemoteTransientOverlayHostViewController::serviceBundleIdentifier);
    rt::addMethod(cls, sel_dismiss, &SBRemoteTransientOverlayHostViewController::dismiss);
    rt::addMethod(cls, sel_loadView, &SBRemoteTransientOverlayHostViewController::loadView);
}

SBRemoteTransientOverlayHostViewController::~SBRemoteTransientOverlayHostViewController() = default;

namespace {
constexpr double sheetHeight = 300;
constexpr double sheetCornerRadius = 12;
}

// Only the identifier is stored here; no view exists until loadView runs.
rt::Ref<SBRemoteTransientOverlayHostViewController> SBRemoteTransientOverlayHostViewController::overlayForService(std::string serviceBundleIdentifier)
{
    auto overlay = create<SBRemoteTransientOverlayHostViewController>();
    overlay->m_serviceBundleIdentifier = std::move(serviceBundleIdentifier);
    return overlay;
}

void SBRemoteTransientOverlayHostViewController::dismiss()
{
    // With no shared SpringBoard there is nothing to dismiss from, and the call does nothing.
    if (auto* springBoard = SpringBoard::sharedApplication())
        springBoard->dismissOverlay(this);
}

// A sheet at the bottom of the screen that names its service.
void SBRemoteTransientOverlayHostViewController::loadView()
{
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto root = create<UIView>();
    root->setFrame(screen);
    // A 30% black layer over the whole screen dims whatever lies beneath the sheet.
    root->setBackgroundColor(UIColor::colorWithWhite(0, 0.3).get());
    auto sheet = create<UIView>();
    // The sheet reaches one corner radius past the bottom of the screen so that only its top
    // corners show as rounded: on a screen 844 high it starts at 544 and is 312 high.
    sheet->setFrame(CGRect { { 0, screen.size.height - sheetHeight }, { screen.size.width, sheetHeight + sheetCornerRadius } });
    sheet->setBackgroundColor(UIColor::colorWithWhite(0.96, 1).get());
    sheet->layer()->setCornerRadius(sheetCornerRadius);
    root->addSubview(sheet.get());
    auto label = create<UILabel>();
    label->setFrame(CGRect { { 0, 20 }, { screen.size.width, 22 } });
    label->setText(m_serviceBundleIdentifier);
    label->setFont(UIFont::systemFontOfSize(15).get());
    label->setTextAlignment(NSTextAlignmentCenter);
    sheet->addSubview(label.get());
    setView(root.get());
}
