#include "platform/springboard/SpringBoardWindows.h"

#include "platform/springboard/ProductMessages.h"

namespace {

// The pill-hosting windows keep a touch only when the pill container wants it.
void addPillWindowHitTest(rt::Class* cls)
{
    rt::addMethod(cls, UIView::sel_hitTest_withEvent, [cls](rt::Object* self, rt::SEL, CGPoint point, UIEvent* event) -> UIView* {
        UIView* hit = rt::sendSuper(self, cls, UIView::sel_hitTest_withEvent, point, event);
        return platform::filterPillWindowHit(static_cast<UIWindow*>(self), hit);
    });
}

}

RT_DEFINE_CLASS(SBHomeScreenWindow, UIWindow) { }
RT_DEFINE_CLASS(SBCoverSheetWindow, UIWindow) { }

RT_DEFINE_CLASS(SBRootSceneWindow, UIWindow)
{
    addPillWindowHitTest(cls);
}

RT_DEFINE_CLASS(UIRootSceneWindow, UIWindow)
{
    addPillWindowHitTest(cls);
}

RT_DEFINE_CLASS(UIStatusBarWindow, UIWindow)
{
    addPillWindowHitTest(cls);
    rt::addMethod(cls, UIView::sel_setHidden, &UIStatusBarWindow::setHidden);
}

SBHomeScreenWindow::~SBHomeScreenWindow() = default;
SBCoverSheetWindow::~SBCoverSheetWindow() = default;
SBRootSceneWindow::~SBRootSceneWindow() = default;
UIRootSceneWindow::~UIRootSceneWindow() = default;
UIStatusBarWindow::~UIStatusBarWindow() = default;

void UIStatusBarWindow::setHidden(bool hidden)
{
    rt::sendSuper(this, UIStatusBarWindow::classObject(), UIView::sel_setHidden, hidden);
}

namespace platform {

rt::Class* pillHostingWindowClass(int majorVersion)
{
    if (majorVersion < 13)
        return UIStatusBarWindow::classObject();
    if (majorVersion < 15)
        return SBRootSceneWindow::classObject();
    return UIRootSceneWindow::classObject();
}

UIView* filterPillWindowHit(UIWindow*, UIView* hit)
{
    if (!hit)
        return nullptr;
    auto container = sharedInstanceOfClassNamed("TavrinPillContainerViewController");
    if (!container)
        return nullptr;
    if (sendForBool(container.get(), "editing").value_or(false) || sendForBool(container.get(), "presentingPlatter").value_or(false))
        return hit;
    auto containerView = sendForObject(container.get(), "containerView");
    auto* pill = rt::cast<UIView>(containerView.get());
    if (pill && (hit == pill || hit->isDescendantOfView(pill)))
        return hit;
    return nullptr;
}

}
