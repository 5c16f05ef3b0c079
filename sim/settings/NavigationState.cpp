/*
 * Builds JSON snapshots of the Settings app's navigation stack and first page from the running
 * PreferencesApplication. navigationState reads the stacked titles from the controllers. It reads
 * the drawn frames from the navigation view's subviews, matched to screens through each subview's
 * next responder. listState reads the first page's entries and whether each is highlighted. Both
 * answer JSON null when the app, controller or view is not there.
 */
#include "sim/settings/NavigationState.h"

#include "platform/outside/Preferences/PreferencesApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"

#include <optional>
#include <string>

using nlohmann::json;

namespace sim::settings {

namespace {

std::string titleOf(UIViewController* controller)
{
    UINavigationItem* item = rt::send(controller, UINavigationController::sel_navigationItem);
    // Empty when the controller has no navigation item or its item has no title.
    return item && item->title() ? *item->title() : std::string();
}

json presentationFrame(UIView* view)
{
    UIViewPresentation drawn = view->presentation();
    // The presentation center minus half the bounds gives the drawn top-left corner, which is
    // converted out of the superview with no target view. The result is [x, y, width, height].
    CGPoint origin = rt::send(view->superview(), UIView::sel_convertPoint_toView,
        CGPoint { drawn.center.x - drawn.bounds.size.width / 2, drawn.center.y - drawn.bounds.size.height / 2 }, static_cast<UIView*>(nullptr));
    return { origin.x, origin.y, drawn.bounds.size.width, drawn.bounds.size.height };
}

}

json navigationState()
{
    auto* application = PreferencesApplication::current();
    UINavigationController* navigation = application ? application->navigationController() : nullptr;
    if (!navigation || !navigation->isViewLoaded())
        return nullptr;
    json titles = json::array();
    for (const auto& controller : navigation->viewControllers())
        titles.push_back(titleOf(controller.get()));
    json views = json::array();
    // A screen's view answers its controller as its next responder; so does
    // the view of a screen being popped, which has left the stack already.
    for (const auto& subview : navigation->view()->subviews()) {
        auto* controller = rt::cast<UIViewController>(rt::send(subview.get(), UIResponder::sel_nextResponder));
        // Subviews that answer no controller, or that answer the navigation controller itself, are
        // not counted as screens.
        if (controller && controller != navigation)
            views.push_back({ { "title", titleOf(controller) }, { "frame", presentationFrame(subview.get()) } });
    }
    // More than one screen view at once means a push or a pop is under way.
    return { { "titles", titles }, { "sliding", views.size() > 1 }, { "views", views } };
}

json listState()
{
    auto* application = PreferencesApplication::current();
    PreferencesRootListController* list = application ? application->rootListController() : nullptr;
    if (!list || !list->isViewLoaded() || !list->view()->window())
        return nullptr;
    json rows = json::array();
    for (const auto& entry : list->entries())
        rows.push_back({ { "label", entry.label }, { "highlighted", list->isEntryHighlighted(entry.label) } });
    return { { "rows", rows } };
}

}
