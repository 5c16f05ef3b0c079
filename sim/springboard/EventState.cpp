/*
 * Adds the event sources' readings to the state dump, under the keys that StateKeys asks for. Each
 * reading is taken live from the platform services at call time. The pill container is looked up
 * by class name once per call and feeds both the progress entry and the container's bluetooth
 * identifiers. Without a container, progress is null and the container entry is left alone.
 */
#include "sim/springboard/EventState.h"

#include "framework/TavrinPillContainer.h"
#include "framework/TavrinProgressBarView.h"
#include "platform/foundation/NSMutableArray.h"
#include "platform/foundation/NSString.h"
#include "platform/services/applications/LaunchRecord.h"
#include "platform/services/audio/SystemVolume.h"
#include "platform/services/audio/VolumeIndicator.h"
#include "platform/services/banners/BannerPresenter.h"
#include "platform/services/bluetooth/BluetoothManager.h"
#include "platform/springboard/ProductMessages.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace sim {

namespace {

using json = nlohmann::json;

// Searches depth first: a subview's own subtree is searched before its later siblings. The view
// passed in is never tested itself. A null view or class gives null.
UIView* firstKindOf(UIView* view, rt::Class* cls)
{
    if (!view || !cls)
        return nullptr;
    for (const auto& subview : view->subviews()) {
        if (rt::isKindOf(subview.get(), cls))
            return subview.get();
        if (UIView* found = firstKindOf(subview.get(), cls))
            return found;
    }
    return nullptr;
}

// The level bar of the pill on show: its level as the fill shows it.
json progressState(rt::Object* container)
{
    // Only the first subview of the container view is searched, as the pill on show. An empty or
    // missing area gives null progress.
    rt::Ref<UIView> pillArea = rt::send(container, TavrinPillContainer::sel_containerView);
    if (!pillArea || pillArea->subviews().empty())
        return nullptr;
    UIView* bar = firstKindOf(pillArea->subviews().front().get(), rt::getClass("TavrinProgressBarView"));
    if (!bar)
        return nullptr;
    rt::Ref<UIView> fill = rt::send(bar, TavrinProgressBarView::sel_overlayView);
    CGRect frame = bar->frame();
    double value = 0;
    if (fill) {
        // The part of the fill that shows: the bar clips it to its bounds.
        CGRect shown = fill->frame();
        bool vertical = rt::send(bar, TavrinProgressBarView::sel_vertical);
        double extent = vertical ? frame.size.height : frame.size.width;
        double start = vertical ? shown.origin.y : shown.origin.x;
        double length = vertical ? shown.size.height : shown.size.width;
        // The fill is clipped to [0, extent]. For example, with extent 100, a fill starting at -20
        // with length 50 shows 30, giving 0.3. Starting at 80 with length 50 it shows 20, giving
        // 0.2. Lying wholly outside, it shows 0.
        double visible = std::max(0.0, std::min(start + length, extent) - std::max(start, 0.0));
        // A bar with zero extent reads as 0 instead of dividing by zero.
        value = extent > 0 ? visible / extent : 0;
    }
    json color = nullptr;
    // The colour stays null when the bar has no progress colour.
    if (rt::Ref<UIColor> colour = rt::send(bar, TavrinProgressBarView::sel_progressColor)) {
        double r = 0, g = 0, b = 0, a = 0;
        colour->getRed(&r, &g, &b, &a);
        color = { r, g, b, a };
    }
    return { { "value", value }, { "color", color } };
}

json bluetoothIdentifiers(rt::Object* container)
{
    json identifiers = json::array();
    // Elements that are not strings are skipped, and a nil list gives an empty array.
    if (rt::Ref<NSMutableArray> list = rt::send(container, TavrinPillContainer::sel_bluetoothIdentifiers)) {
        for (const auto& element : list->objects()) {
            if (auto* string = rt::cast<NSString>(element.get()))
                identifiers.push_back(string->string());
        }
    }
    return identifiers;
}

}

void addEventState(json& state, const StateKeys& keys)
{
    if (keys.wants("volume"))
        state["volume"] = { { "level", platform::audio::systemVolume() }, { "indicator", platform::audio::volumeIndicatorShowing() } };

    auto container = platform::sharedInstanceOfClassNamed("TavrinPillContainerViewController");
    if (keys.wants("progress"))
        state["progress"] = container ? progressState(container.get()) : json(nullptr);
    // Identifiers are added only when an earlier step has already put a "container" object in the
    // state, whatever the keys. This call never creates that entry.
    if (container && state.contains("container") && state["container"].is_object())
        state["container"]["bluetoothIdentifiers"] = bluetoothIdentifiers(container.get());

    if (keys.wants("banners")) {
        json banners = json::array();
        for (const auto& banner : platform::banners::banners())
            banners.push_back({ { "id", banner.identifier }, { "hidden", banner.hidden }, { "expanded", banner.expanded }, { "onScreen", banner.onScreen } });
        state["banners"] = std::move(banners);
    }

    if (keys.wants("launched"))
        state["launched"] = platform::applications::launchedApplications();

    if (keys.wants("bluetooth")) {
        json devices = json::array();
        // Each paired device is read from the shared manager at the moment of the dump, in the
        // manager's order.
        for (const auto& device : BluetoothManager::sharedInstance()->pairedDevices())
            devices.push_back({ { "address", device->address() }, { "name", device->name() }, { "connected", device->connected() } });
        state["bluetooth"] = std::move(devices);
    }
}

}
