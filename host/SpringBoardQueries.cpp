/*
 * Answers questions about SpringBoard's state by sending selectors to its private classes, which
 * are looked up by name on each call. Every query except isUILocked starts from application(),
 * which asks the SpringBoard class for its shared application.
 */
#include "SpringBoardQueries.h"

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace tavrin::springboard {

namespace {

const rt::Sel<bool()> sel_isUILocked { "isUILocked" };
const rt::Sel<rt::Ref<rt::Object>()> sel_dashBoardControllerForTesting { "_dashBoardControllerForTesting" };
const rt::Sel<bool()> sel_isShowingHomescreen { "isShowingHomescreen" };
const rt::Sel<rt::Ref<rt::Object>()> sel_accessibilityFrontMostApplication { "_accessibilityFrontMostApplication" };
const rt::Sel<std::string()> sel_bundleIdentifier { "bundleIdentifier" };

}

rt::Ref<rt::Object> application()
{
    return rt::Ref<rt::Object>(rt::send(rt::getClass("SpringBoard"), UIApplication::sel_sharedApplication));
}

UIInterfaceOrientation activeInterfaceOrientation()
{
    return rt::send(application().get(), UIApplication::sel_activeInterfaceOrientation);
}

bool isUILocked()
{
    auto manager = rt::send(rt::getClass("SBLockScreenManager"), NSObject::sel_sharedInstance);
    return rt::send(manager.get(), sel_isUILocked);
}

bool isCoverSheetPushedAway()
{
    // The cover sheet counts as pushed away only when its controller's view has a superview whose
    // frame starts above the top of the screen (origin y below 0). A missing object, or one that
    // is not a UIViewController, reads false.
    auto cover = rt::send(application().get(), sel_dashBoardControllerForTesting);
    auto* controller = rt::cast<UIViewController>(cover.get());
    if (!controller)
        return false;
    UIView* superview = controller->view()->superview();
    return superview && superview->frame().origin.y < 0;
}

bool isShowingHomescreen()
{
    return rt::send(application().get(), sel_isShowingHomescreen);
}

std::optional<std::string> frontMostApplicationBundleIdentifier()
{
    auto app = rt::send(application().get(), sel_accessibilityFrontMostApplication);
    // With no front-most application object, the answer is nullopt rather than a bundle
    // identifier.
    if (!app)
        return std::nullopt;
    return rt::send(app.get(), sel_bundleIdentifier);
}

}
