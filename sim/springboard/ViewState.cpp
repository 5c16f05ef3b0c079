/*
 * Reads a view's visibility, screen position and labels' texts into values the state dump uses.
 */
#include "sim/springboard/ViewState.h"

#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

namespace sim {

using nlohmann::json;

bool isShown(UIView* view)
{
    // A view at alpha 0.005 counts as not shown, one at 0.01 as shown.
    return !view->isHidden() && view->alpha() >= 0.01;
}

CGRect screenFrame(UIView* view)
{
    UIView* superview = view->superview();
    return superview ? superview->convertRect(view->frame(), nullptr) : view->frame();
}

json rectJson(CGRect rect)
{
    return json::array({ rect.origin.x, rect.origin.y, rect.size.width, rect.size.height });
}

json screenFrameJson(UIView* view)
{
    return rectJson(screenFrame(view));
}

void collectTexts(UIView* view, json& texts)
{
    // A view that is not shown hides its whole subtree, shown labels included.
    if (!isShown(view))
        return;
    if (auto* label = rt::cast<UILabel>(view); label && !label->text().empty())
        texts.push_back(label->text());
    for (const auto& subview : view->subviews())
        collectTexts(subview.get(), texts);
}

}
