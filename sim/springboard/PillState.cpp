/*
 * Reads how a pill is drawn, as JSON for the state dump: its backdrop, its labels, every view
 * beneath it, the images it shows, and the main run loop's timers. addPillDetails walks the pill's
 * subtree once with collect. Two visibility flags are carried down that walk, so each child's
 * state depends on its ancestors. backdropState finds the first backdrop depth first and reports
 * whether it shows up to its window. Nothing here changes a view.
 */
#include "sim/springboard/PillState.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"
#include "sim/springboard/ViewState.h"

namespace sim {

namespace {

using nlohmann::json;

// A view's frame in the pill view's coordinates.
CGRect frameIn(UIView* view, UIView* pill)
{
    // A view without a superview reports its own frame, unconverted.
    UIView* superview = view->superview();
    return superview ? superview->convertRect(view->frame(), pill) : view->frame();
}

UIView* findBackdrop(UIView* view)
{
    // The view itself is tested before its subtrees, in order, so the first backdrop in
    // depth-first order wins.
    if (rt::cast<_UIBackdropView>(view))
        return view;
    for (const auto& subview : view->subviews()) {
        if (UIView* found = findBackdrop(subview.get()))
            return found;
    }
    return nullptr;
}

// Every view below the pill, depth first in subview order; `shown` is false
// once the view or one between it and the pill is hidden or transparent,
// `visible` also once the pill or a view above it is. Images, like texts,
// list what the pill itself shows; a label's `hidden` says whether it is seen.
void collect(UIView* view, UIView* pill, bool shown, bool visible, json& labels, json& views, json& images)
{
    for (const auto& child : view->subviews()) {
        UIView* subview = child.get();
        // childShown tracks the path up to the pill only. childVisible also carries whether the
        // pill shows up to its window, as addPillDetails passes in.
        bool childShown = shown && isShown(subview);
        bool childVisible = visible && childShown;
        // Frames are given in the pill's coordinates, so views in different subtrees can be
        // compared.
        CGRect frame = frameIn(subview, pill);
        views.push_back({ { "class", subview->isa()->name() }, { "frame", rectJson(frame) }, { "hidden", subview->isHidden() },
            { "alpha", subview->alpha() } });
        // A label's hidden is the negation of childVisible, so a label in a pill that does not
        // show reads as hidden even with its own flags clear. A view's hidden is its raw flag.
        if (auto* label = rt::cast<UILabel>(subview)) {
            UIFont* font = label->font();
            labels.push_back({ { "text", label->text() }, { "frame", rectJson(frame) }, { "color", colorState(label->textColor()) },
                { "font", font ? json { { "size", font->pointSize() }, { "weight", font->weight() } } : json(nullptr) },
                { "hidden", !childVisible } });
        }
        // Images count once they show within the pill, whether or not the pill itself shows.
        // Unnamed images are left out.
        if (auto* imageView = rt::cast<UIImageView>(subview); imageView && childShown) {
            UIImage* image = imageView->image();
            if (image && !image->name().empty())
                images.push_back(image->name());
        }
        collect(subview, pill, childShown, childVisible, labels, views, images);
    }
}

}

json colorState(UIColor* color)
{
    double r = 0, g = 0, b = 0, a = 0;
    // Null also when the colour cannot give RGBA components.
    if (!color || !color->getRed(&r, &g, &b, &a))
        return nullptr;
    return json::array({ r, g, b, a });
}

bool showsUpToWindow(UIView* view)
{
    // The walk includes the view itself and climbs to the root. A null view counts as showing.
    for (; view; view = view->superview()) {
        if (!isShown(view))
            return false;
    }
    return true;
}

json backdropState(UIView* view)
{
    auto* backdrop = view ? rt::cast<_UIBackdropView>(findBackdrop(view)) : nullptr;
    if (!backdrop)
        return nullptr;
    auto* settings = backdrop->settings();
    // The backdrop's hidden is judged from its own chain up to the window, not from the pill's
    // flags.
    return { { "hidden", !showsUpToWindow(backdrop) }, { "style", settings ? json(settings->style()) : json(nullptr) } };
}

void addPillDetails(json& pill, UIView* pillView)
{
    json labels = json::array();
    json views = json::array();
    json images = json::array();
    // The walk starts from the pill's own isShown and from its whole chain up to the window.
    collect(pillView, pillView, isShown(pillView), showsUpToWindow(pillView), labels, views, images);
    pill["backdrop"] = backdropState(pillView);
    pill["labels"] = std::move(labels);
    pill["views"] = std::move(views);
    pill["images"] = std::move(images);
}

json timersState()
{
    json timers = json::array();
    for (const auto& timer : NSRunLoop::mainRunLoop()->scheduledTimers()) {
        rt::Object* target = timer->target();
        // A timer without a target or selector reports null for it.
        timers.push_back({ { "target", target ? json(target->isa()->name()) : json(nullptr) },
            { "selector", timer->selector() ? json(rt::selectorName(timer->selector())) : json(nullptr) },
            { "fireDate", timer->fireDate() }, { "interval", timer->timeInterval() }, { "repeats", timer->repeats() } });
    }
    return timers;
}

}
