#pragma once

// The pill container as modules see it. Modules do not link the host: they
// find the container at run time by its class name and talk to it through
// these messages. While no container exists every message does nothing and
// answers false, zero or nil.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/UIViewController.h"

#include <optional>
#include <string>

class NSMutableArray;
class UIColor;
class UIView;
class UIGestureRecognizer;

namespace TavrinPillContainer {

inline constexpr const char* className = "TavrinPillContainerViewController";

inline const rt::Sel<std::string()> sel_activePillIdentifier { "activePillIdentifier" };
inline const rt::Sel<std::string()> sel_primaryPillIdentifier { "primaryPillIdentifier" };
inline const rt::Sel<void(std::string)> sel_setPrimaryPillIdentifier { "setPrimaryPillIdentifier:" };
inline const rt::Sel<std::optional<std::string>()> sel_temporaryPillIdentifier { "temporaryPillIdentifier" };
inline const rt::Sel<void(std::optional<std::string>)> sel_setTemporaryPillIdentifier { "setTemporaryPillIdentifier:" };
inline const rt::Sel<void(std::string, bool)> sel_requestPillForIdentifier_primary { "requestPillForIdentifier:primary:" };
inline const rt::Sel<void(std::string)> sel_sacrificePillForIdentifier { "sacrificePillForIdentifier:" };
inline const rt::Sel<void()> sel_resetActivePill { "resetActivePill" };
inline const rt::Sel<void()> sel_updatePillForChangeOfIdentifier { "updatePillForChangeOfIdentifier" };
inline const rt::Sel<void()> sel_updateTimerFired { "updateTimerFired" };
inline const rt::Sel<rt::Ref<UIColor>()> sel_foregroundColor { "foregroundColor" };
inline const rt::Sel<void(UIColor*)> sel_setForegroundColor { "setForegroundColor:" };
inline const rt::Sel<rt::Ref<UIView>()> sel_containerView { "containerView" };
inline const rt::Sel<rt::Ref<UIView>()> sel_platterView { "platterView" };
inline const rt::Sel<CGRect()> sel_pillFrame { "pillFrame" };
inline const rt::Sel<rt::Ref<UIColor>()> sel_textColor { "textColor" };
inline const rt::Sel<rt::Ref<UIColor>(std::string)> sel_colorFromHexString { "colorFromHexString:" };
inline const rt::Sel<bool()> sel_editing { "editing" };
// The line shown where a pill was chosen when the choice could not be stored; absent otherwise.
inline const rt::Sel<std::optional<std::string>()> sel_choiceNotice { "choiceNotice" };
inline const rt::Sel<void(bool)> sel_setEditing { "setEditing:" };
inline const rt::Sel<bool()> sel_presentingPlatter { "presentingPlatter" };
inline const rt::Sel<void(bool)> sel_setPresentingPlatter { "setPresentingPlatter:" };
inline const rt::Sel<void(UIViewController*, double)> sel_presentPlatterViewController_forHeight { "presentPlatterViewController:forHeight:" };
inline const rt::Sel<void(bool)> sel_dismissPlatterViewControllerAnimated { "dismissPlatterViewControllerAnimated:" };
inline const rt::Sel<void()> sel_dismissOverlay { "dismissOverlay" };
inline const rt::Sel<void()> sel_presentPillsForSelection { "presentPillsForSelection" };
inline const rt::Sel<void()> sel_dismissEditingMode { "dismissEditingMode" };
inline const rt::Sel<void(UIGestureRecognizer*)> sel_swipeUpGestureFired { "swipeUpGestureFired:" };
inline const rt::Sel<void()> sel_unhide { "unhide" };
inline const rt::Sel<void()> sel_frontMostApplicationChanged { "frontMostApplicationChanged" };
inline const rt::Sel<rt::Ref<NSMutableArray>()> sel_bluetoothIdentifiers { "bluetoothIdentifiers" };
inline const rt::Sel<bool()> sel_canShowWhileLocked { "_canShowWhileLocked" };

// The container whose creation ran last, or null.
inline rt::Ref<UIViewController> sharedInstance()
{
    rt::Ref<rt::Object> container = rt::send(rt::getClass(className), NSObject::sel_sharedInstance);
    return rt::Ref<UIViewController>(rt::cast<UIViewController>(container.get()));
}

}
