/*
 * Builds the device state inside SpringBoard by asking product objects, found by class name, for
 * their state, making each part only when its key is asked for. Module lists and pill texts come
 * from the module registry; one walk of the pill container's views gives the container, the first
 * pill and the platter together; further parts come from helpers of their own. Whatever was made
 * for a key that was not asked for is dropped at the end.
 */
#include "sim/springboard/StateDumper.h"

#include "framework/TavrinContentModule.h"
#include "framework/TavrinContentModuleDelegate.h"
#include "framework/TavrinPillContainer.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/springboard/AgendaState.h"
#include "sim/springboard/WeatherState.h"
#include "sim/springboard/ViewState.h"

#include "sim/springboard/DarwinLog.h"
#include "sim/springboard/PillState.h"
#include "sim/springboard/EventState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/DeviceLocale.h"
#include "platform/foundation/PropertyList.h"
#include "platform/outside/TavrinModuleMetadata.h"
#include "platform/springboard/AudioServices.h"
#include "platform/springboard/ProductMessages.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "sim/scenario/LocalTime.h"
#include "sim/springboard/SettingsState.h"
#include "sim/springboard/SystemState.h"
#include "sim/state/PropertyListJson.h"

#include <cmath>

namespace sim {

namespace {

using nlohmann::json;

// The tag that marks the platter among the subviews of the container's platter view.
constexpr long platterTag = 23;

// An absent string becomes JSON null.
json optionalString(const std::optional<std::string>& text)
{
    return text ? json(*text) : json(nullptr);
}

// The identifier of the pill view controller that owns a view, if any.
std::optional<std::string> pillIdentifier(UIView* view)
{
    // Only a view that is the root view of its nearest controller counts, so a view nested inside
    // a pill yields nothing; a controller that does not implement identifier also yields nothing.
    UIViewController* controller = rt::send(view, UIView::sel__viewControllerForAncestor);
    if (!controller || controller->view() != view)
        return std::nullopt;
    return platform::sendIfImplemented(controller, TavrinContentModule::sel_identifier);
}

json viewTexts(UIView* view)
{
    json texts = json::array();
    collectTexts(view, texts);
    return texts;
}

// Calls back with each loaded module's identifier and pill, in the
// registry's order; a module without either is passed over.
template<typename Visit>
void forEachModulePill(Visit visit)
{
    // The registry is looked up on each call; the pill handed to visit may still be null, so each
    // visitor checks it.
    auto registry = platform::sharedInstanceOfClassNamed("TavrinModuleInstanceManager");
    for (const auto& instance : rt::send(registry.get(), platform::registry::sel_moduleInstances)) {
        auto metadata = rt::send(instance.get(), platform::registry::sel_metadata);
        auto identifier = platform::sendIfImplemented(metadata.get(), TavrinModuleMetadata::sel_identifier);
        auto module = rt::send(instance.get(), platform::registry::sel_module);
        if (!identifier || !module)
            continue;
        rt::Ref<TavrinContentModule> pill = rt::send(module.get(), TavrinContentModuleDelegate::sel_contentViewController);
        visit(*identifier, pill.get());
    }
}

// The texts of every loaded module's pill view, shown or not, by identifier.
json pillTexts()
{
    json texts = json::object();
    forEachModulePill([&texts](const std::string& identifier, TavrinContentModule* pill) {
        // A pill whose view is not loaded reports an empty array instead of having its view loaded
        // by the read.
        UIViewController* controller = pill;
        texts[identifier] = controller && controller->isViewLoaded() ? viewTexts(controller->view()) : json::array();
    });
    return texts;
}

// Unlike forEachModulePill, this lists every instance whose metadata has an identifier, even one
// without a module.
json moduleIdentifiers()
{
    json identifiers = json::array();
    auto registry = platform::sharedInstanceOfClassNamed("TavrinModuleInstanceManager");
    for (const auto& instance : rt::send(registry.get(), platform::registry::sel_moduleInstances)) {
        auto metadata = rt::send(instance.get(), platform::registry::sel_metadata);
        if (auto identifier = platform::sendIfImplemented(metadata.get(), TavrinModuleMetadata::sel_identifier))
            identifiers.push_back(*identifier);
    }
    return identifiers;
}

// The loaded modules whose pill the selection mode offers, in the registry's
// order: a pill that answers userSelectable false never stands among them.
json selectableModuleIdentifiers()
{
    json identifiers = json::array();
    forEachModulePill([&identifiers](const std::string& identifier, TavrinContentModule* pill) {
        // A null pill counts as not selectable.
        if (pill && rt::send(pill, TavrinContentModule::sel_userSelectable))
            identifiers.push_back(identifier);
    });
    return identifiers;
}

// The three state parts that one walk of the container yields; each stays null when its source is
// missing.
struct ContainerParts {
    json container;
    json pill;
    json platter;
};

ContainerParts dumpContainer(rt::Object* container)
{
    // With no container all three parts are null.
    ContainerParts parts { nullptr, nullptr, nullptr };
    if (!container)
        return parts;
    json state;
    state["primary"] = optionalString(platform::sendIfImplemented(container, TavrinPillContainer::sel_primaryPillIdentifier));
    state["temporary"] = optionalString(platform::sendIfImplemented(container, TavrinPillContainer::sel_temporaryPillIdentifier));
    state["active"] = optionalString(platform::sendIfImplemented(container, TavrinPillContainer::sel_activePillIdentifier));
    state["editing"] = rt::send(container, TavrinPillContainer::sel_editing);
    state["notice"] = optionalString(platform::sendIfImplemented(container, TavrinPillContainer::sel_choiceNotice));
    bool presentingPlatter = rt::send(container, TavrinPillContainer::sel_presentingPlatter);
    state["presentingPlatter"] = presentingPlatter;

    UIView* view = rt::send(container, UIViewController::sel_view);
    rt::Ref<UIView> containerView = rt::send(container, TavrinPillContainer::sel_containerView);
    rt::Ref<UIView> platterView = rt::send(container, TavrinPillContainer::sel_platterView);

    if (view) {
        // The rotation is the transform's angle, atan2(b, a): a quarter turn has a = 0 and b = 1,
        // which gives pi/2.
        CGAffineTransform transform = view->transform();
        state["view"] = { { "frame", rectJson(screenFrame(view)) }, { "hidden", view->isHidden() },
            { "rotation", std::atan2(transform.b, transform.a) }, { "backgroundColor", colorState(view->backgroundColor()) } };
    } else {
        state["view"] = nullptr;
    }

    state["pills"] = json::array();
    if (containerView) {
        state["containerView"] = { { "frame", rectJson(screenFrame(containerView)) }, { "hidden", containerView->isHidden() },
            { "alpha", containerView->alpha() }, { "scale", scaleOf(containerView->transform()) } };
        // Every subview that is a pill's root view is listed in order under "pills"; only the
        // first one is described in full as "pill".
        for (const auto& subview : containerView->subviews()) {
            auto identifier = pillIdentifier(subview.get());
            if (!identifier)
                continue;
            state["pills"].push_back(*identifier);
            if (parts.pill.is_null()) {
                parts.pill = { { "identifier", *identifier }, { "texts", viewTexts(subview.get()) },
                    { "frame", rectJson(screenFrame(subview.get())) }, { "hidden", !showsUpToWindow(subview.get()) } };
                addPillDetails(parts.pill, subview.get());
            }
        }
    } else {
        state["containerView"] = nullptr;
    }

    state["candidates"] = json::array();
    if (view) {
        for (const auto& subview : view->subviews()) {
            // Candidates are pills lying directly in the container's own view, outside the
            // container and platter views, that showsUpToWindow accepts.
            if (subview.get() == containerView || subview.get() == platterView || !showsUpToWindow(subview.get()))
                continue;
            if (auto identifier = pillIdentifier(subview.get()))
                state["candidates"].push_back({ { "identifier", *identifier }, { "frame", rectJson(screenFrame(subview.get())) },
                    { "backdrop", backdropState(subview.get()) } });
        }
    }

    // The platter is looked for only while the container says it presents one; every subview is
    // scanned, so when several carry the tag the last one wins.
    if (presentingPlatter && platterView) {
        UIView* platter = nullptr;
        for (const auto& subview : platterView->subviews()) {
            if (subview->tag() == platterTag)
                platter = subview.get();
        }
        if (platter) {
            parts.platter = { { "frame", rectJson(screenFrame(platter)) }, { "texts", viewTexts(platter) } };
            addPlatterRows(parts.platter, platter);
        }
    }
    parts.container = std::move(state);
    return parts;
}

}

// Formats the platform's current time in the device's time zone.
std::string deviceLocalDateTime()
{
    return sim::formatLocalDateTime(platform::now(), platform::deviceTimeZone());
}

// The screen entry is the main screen's bounds size in points, with its scale and orientation.
json dumpDeviceState(const DeviceDescription& device, const StateKeys& keys)
{
    json state;
    if (keys.wants("now"))
        state["now"] = deviceLocalDateTime();
    if (keys.wants("time"))
        state["time"] = platform::now();
    if (keys.wants("os"))
        state["os"] = device.os;
    if (keys.wants("screen")) {
        CGRect bounds = UIScreen::mainScreen()->bounds();
        state["screen"] = { { "width", bounds.size.width }, { "height", bounds.size.height }, { "scale", UIScreen::mainScreen()->scale() },
            { "orientation", UIScreen::mainScreen()->interfaceOrientation() } };
    }

    // Looked up once; while no container exists, the module keys get empty values and the registry
    // is never read.
    auto container = platform::sharedInstanceOfClassNamed("TavrinPillContainerViewController");
    if (keys.wants("modules"))
        state["modules"] = container ? moduleIdentifiers() : json::array();
    if (keys.wants("selectableModules"))
        state["selectableModules"] = container ? selectableModuleIdentifiers() : json::array();
    if (keys.wants("pillTexts"))
        state["pillTexts"] = container ? pillTexts() : json::object();
    if (keys.wants("config")) {
        // The config file is found through the device root; with no host path for it, "config" is
        // an empty object.
        auto configHost = platform::devicePath(configSystemPath);
        state["config"] = configHost ? propertyListFileAsJson(*configHost) : json::object();
    }

    // All three parts come from one call, so asking for any of them makes all three; trim drops
    // the ones not asked for.
    if (keys.wantsAny({ "container", "pill", "platter" })) {
        auto parts = dumpContainer(container.get());
        state["container"] = std::move(parts.container);
        state["pill"] = std::move(parts.pill);
        state["platter"] = std::move(parts.platter);
    }
    if (keys.wants("store"))
        state["store"] = storeState();

    if (keys.wants("sounds")) {
        json sounds = json::array();
        // Sound identifiers in the order the platform recorded them.
        for (uint32_t sound : platform::playedSystemSounds())
            sounds.push_back(sound);
        state["sounds"] = std::move(sounds);
    }
    if (keys.wants("weatherPlatters"))
        state["weatherPlatters"] = weatherPlattersState();
    if (keys.wants("darwin"))
        state["darwin"] = darwinLog();
    if (keys.wants("timers"))
        state["timers"] = timersState();

    auto* springBoard = SpringBoard::sharedApplication();
    // Without a shared SpringBoard the key is left out, not set to null.
    if (springBoard && keys.wants("springboard")) {
        auto front = springBoard->accessibilityFrontMostApplication();
        state["springboard"] = { { "orientation", springBoard->activeInterfaceOrientation() },
            { "locked", SBLockScreenManager::sharedInstance()->isUILocked() },
            { "showingHomescreen", springBoard->isShowingHomescreen() },
            { "frontApplication", optionalString(platform::sendIfImplemented(front.get(), SBApplication::sel_bundleIdentifier)) } };
    }
    // addSettingsState takes its keys out of whatever state["app"] holds at this point, so it
    // comes after the other helpers.
    addSystemState(state, keys);
    addEventState(state, keys);
    addSettingsState(state, keys);
    // Drops keys made only because another was asked for, such as "pill" when only "container"
    // was, or the "app" entry that addSettingsState's lookup may create; with every key asked for
    // nothing is dropped.
    keys.trim(state);
    return state;
}

}
