/*
 * Defines SpringBoard's window classes and picks the one that hosts the pill. The three
 * pill-hosting classes share one hitTest:withEvent: override that answers nil whenever the
 * superclass's hit test lands on the window itself. The other windows then receive the touch.
 * pillHostingWindowClass maps an OS major version to one of those three classes.
 */
#include "platform/springboard/SpringBoardWindows.h"

namespace {

// The pill-hosting windows let through what only the window itself would take.
void addPillWindowHitTest(rt::Class* cls)
{
    // Captures cls so that sendSuper starts its lookup above the class that received this method,
    // whichever of the three it is.
    rt::addMethod(cls, UIView::sel_hitTest_withEvent, [cls](rt::Object* self, rt::SEL, CGPoint point, UIEvent* event) -> UIView* {
        UIView* hit = rt::sendSuper(self, cls, UIView::sel_hitTest_withEvent, point, event);
        // Only a hit on the window itself is dropped; a hit on any subview, or nil, passes through
        // unchanged.
        return hit == self ? nullptr : hit;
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
    // Registers the C++ setHidden so that runtime sends of setHidden: reach it.
    rt::addMethod(cls, UIView::sel_setHidden, &UIStatusBarWindow::setHidden);
}

SBHomeScreenWindow::~SBHomeScreenWindow() = default;
SBCoverSheetWindow::~SBCoverSheetWindow() = default;
SBRootSceneWindow::~SBRootSceneWindow() = default;
UIRootSceneWindow::~UIRootSceneWindow() = default;
UIStatusBarWindow::~UIStatusBarWindow() = default;

void UIStatusBarWindow::setHidden(bool hidden)
{
    // Forwards to the superclass's setHidden: through the runtime, so the window behaves as a
    // plain UIWindow.
    rt::sendSuper(this, UIStatusBarWindow::classObject(), UIView::sel_setHidden, hidden);
}

namespace platform {

// For example, 12 gives UIStatusBarWindow, 13 or 14 gives SBRootSceneWindow, and 15 or anything
// higher gives UIRootSceneWindow.
rt::Class* pillHostingWindowClass(int majorVersion)
{
    if (majorVersion < 13)
        return UIStatusBarWindow::classObject();
    if (majorVersion < 15)
        return SBRootSceneWindow::classObject();
    return UIRootSceneWindow::classObject();
}

}
