/*
 * Describes a status bar as JSON: its generation, style and alpha, a cutout found by its "destOut"
 * compositing filter, the capsule only while it has a superview, and each item's name, frame,
 * visibility, alpha, text and level. A null status bar gives null.
 */
#include "sim/springboard/StatusBarState.h"

#include "platform/springboard/StatusBar.h"
#include "platform/uikit/CALayer.h"
#include "sim/springboard/ViewState.h"

namespace sim {

using nlohmann::json;

json statusBarState(UIStatusBar_Base* statusBar)
{
    if (!statusBar)
        return nullptr;
    json state;
    state["generation"] = statusBar->generation();
    state["style"] = statusBar->requestedStyle();
    state["alpha"] = statusBar->alpha();

    state["cutout"] = nullptr;
    UIView* foreground = statusBar->foregroundView();
    // The cutout is searched among the foreground view's siblings and the first match wins;
    // without a foreground view or its superview, "cutout" stays null.
    if (UIView* holder = foreground ? foreground->superview() : nullptr) {
        for (const auto& subview : holder->subviews()) {
            if (subview->layer()->compositingFilter() == std::optional<std::string>("destOut")) {
                state["cutout"] = { { "frame", screenFrameJson(subview.get()) }, { "hidden", subview->isHidden() } };
                break;
            }
        }
    }
    UIView* capsule = statusBar->capsule();
    state["capsule"] = capsule && capsule->superview() ? json { { "frame", screenFrameJson(capsule) } } : json(nullptr);

    json items = json::array();
    for (auto* item : statusBar->items()) {
        auto text = item->text();
        auto level = item->level();
        items.push_back({ { "name", item->name() }, { "frame", screenFrameJson(item) }, { "hidden", item->isHidden() }, { "alpha", item->alpha() },
            { "text", text ? json(*text) : json(nullptr) }, { "value", level ? json(*level) : json(nullptr) } });
    }
    state["items"] = std::move(items);
    return state;
}

}
