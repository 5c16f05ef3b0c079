// Which touches the pill's window keeps. The window covers the screen, above
// the home screen, the lock screen and the front application, so it must let
// every touch it does not want through to the windows beneath it. It keeps a
// touch only when the pill container wants it: every touch while the
// selection mode or a platter is open (the container's view then covers the
// screen and takes them), otherwise only touches on the pill itself (the
// container's containerView and what it holds).

#include "HookTable.h"
#include "PillWindow.h"

#include "platform/uikit/UIWindow.h"

namespace {

using HitTest = tavrin::Original<UIView*(CGPoint, UIEvent*)>;

UIView* touchForContainer(UIWindow* window, UIView* hit)
{
    TavrinPillContainerViewController* container = rt::send(window, tavrin::pillwindow::sel_pillContainerViewController);
    if (!hit || !container)
        return nullptr;
    if (container->editing() || container->presentingPlatter())
        return hit;
    UIView* pill = container->containerView().get();
    if (pill && (hit == pill || hit->isDescendantOfView(pill)))
        return hit;
    return nullptr;
}

}

#define TAVRIN_PILL_WINDOW_TOUCHES(group, className)                                                                   \
    TAVRIN_HOOK(group, className, "hitTest:withEvent:",                                                               \
        [](const HitTest& original, UIWindow* self, CGPoint point, UIEvent* event) {                                  \
            return touchForContainer(self, original(self, point, event));                                             \
        })

TAVRIN_PILL_WINDOW_TOUCHES(SpringBoard, "SBRootSceneWindow");
TAVRIN_PILL_WINDOW_TOUCHES(SpringBoard, "UIRootSceneWindow");
TAVRIN_PILL_WINDOW_TOUCHES(SpringBoardBelow13, "UIStatusBarWindow");
