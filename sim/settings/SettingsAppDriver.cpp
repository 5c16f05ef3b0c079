/*
 * Reads and drives the product's settings pane inside the Settings app. describePane turns the
 * first PRXRootListController on the navigation stack into groups of RowEntry, each pairing a
 * row's kind, key, label and current value with its view and control. paneState reports these
 * groups, and each set command finds its row among them with findRow by key and kind. Every
 * command checks its target first and returns a message without acting when the check fails.
 * Otherwise it sends the control's own action and calls settle, so the run loop has handled it
 * before the next state is read.
 */
#include "sim/settings/SettingsAppDriver.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/outside/Preferences/PreferencesApplication.h"
#include "platform/outside/Preferences/PreferencesKeyboardView.h"
#include "platform/outside/SparkAppListUI/SparkAppListTableViewController.h"
#include "platform/outside/TavrinUI/PRXExternalLinkView.h"
#include "platform/outside/TavrinUI/PRXLibColorPicker.h"
#include "platform/outside/TavrinUI/PRXPageLinkView.h"
#include "platform/outside/TavrinUI/PRXPreferencesStore.h"
#include "platform/outside/TavrinUI/PRXPreferencesSwitchView.h"
#include "platform/outside/TavrinUI/PRXRootListController.h"
#include "platform/outside/TavrinUI/PRXSliderView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITextField.h"
#include "sim/state/PropertyListJson.h"

#include <cmath>

using nlohmann::json;

namespace sim::settings {

namespace {

// The label of the product's row in the Settings app's own list, which openPane opens.
constexpr const char* paneLabel = "Tavrin";
// The preferences domain that settingsState reads back.
constexpr const char* settingsDomain = "com.hollowmere.TavrinPrefs";

void settle()
{
    // Runs queued main-loop work until none is left, so a command's effects have landed before it
    // returns.
    NSRunLoop::mainRunLoop()->runUntilIdle();
}

UINavigationController* navigation()
{
    auto* application = PreferencesApplication::current();
    return application ? application->navigationController() : nullptr;
}

PRXRootListController* openPaneController()
{
    auto* stack = navigation();
    if (!stack)
        return nullptr;
    // The pane is found anywhere in the stack, not only on top, so state and set commands still
    // reach it while a picker or subpage covers it.
    for (const auto& controller : stack->viewControllers()) {
        if (auto* pane = rt::cast<PRXRootListController>(controller.get()))
            return pane;
    }
    return nullptr;
}

SparkAppListTableViewController* openPicker()
{
    auto* stack = navigation();
    // Only a picker on top of the stack counts as open.
    return stack ? rt::cast<SparkAppListTableViewController>(stack->topViewController()) : nullptr;
}

template<typename T>
T* findSubview(UIView* view)
{
    // Looks at direct subviews only and returns the first one of type T.
    for (const auto& subview : view->subviews()) {
        if (auto* found = rt::cast<T>(subview.get()))
            return found;
    }
    return nullptr;
}

// A number as the row shows it: single precision, without the noise of its
// binary form (18.667, not 18.666999816894531).
double shown(float value)
{
    // 18.667f widens to 18.666999816894531; times 1e6 that rounds to 18667000, and dividing back
    // gives 18.667.
    return std::round(double(value) * 1e6) / 1e6;
}

bool takesTouches(UIView* row, UIControl* control)
{
    // Walks from the control, or from the row when there is no control, up to and including the
    // row. Any hidden or non-interactive view on the way blocks touches, and last of all the
    // control itself must be enabled.
    for (UIView* view = control ? static_cast<UIView*>(control) : row; view; view = view->superview()) {
        if (view->isHidden() || !view->isUserInteractionEnabled())
            return false;
        if (view == row)
            break;
    }
    return !control || control->isEnabled();
}

// One row of the pane as describePane reads it. kind is switch, slider, color, selection, text,
// link or button. key is nullopt for links and buttons, so findRow never matches them, and control
// is null for colour rows.
struct RowEntry {
    std::string kind;
    std::optional<std::string> key;
    std::string label;
    json value;
    PRXPreferencesSection* row;
    UIControl* control;
};

// header stays null unless the group opens with a page link that is not followed by a segmented
// control.
struct GroupEntry {
    json header;
    std::vector<RowEntry> rows;
};

std::string keyOf(PRXPreferencesSection* row)
{
    return rt::send(row, PRXPreferencesSection::sel_specifier);
}

// An external link alone in its group is drawn as an action button (the
// restart row); otherwise it opens something (the blacklist row).
RowEntry describeLink(PRXExternalLinkView* link)
{
    return { link->isAloneInItsGroup() ? "button" : "link", std::nullopt, link->headerLabel()->text(), nullptr, link, link->linkButton() };
}

std::vector<GroupEntry> describePane(PRXRootListController* pane)
{
    std::vector<GroupEntry> groups;
    auto* sections = pane->sectionViewController();
    if (!sections)
        return groups;
    for (const auto& container : sections->sectionContainers()) {
        auto* group = rt::cast<PRXSectionContainerView>(container.get());
        if (!group)
            continue;
        GroupEntry entry { nullptr, {} };
        const auto& rows = group->sections();
        // The order of the checks matters: the specific row types are tried before the generic
        // search for a segmented control or text field among a row's subviews. Rows that match
        // none of them are left out.
        for (size_t i = 0; i < rows.size(); ++i) {
            PRXPreferencesSection* row = rows[i].get();
            if (auto* title = rt::cast<PRXPageLinkView>(row)) {
                // A page link followed by a row holding a segmented control is that selection's
                // title. The two make one selection row keyed by the second, and ++i skips it.
                PRXPreferencesSection* next = i + 1 < rows.size() ? rows[i + 1].get() : nullptr;
                if (auto* segments = next ? findSubview<UISegmentedControl>(next) : nullptr) {
                    long index = segments->selectedSegmentIndex();
                    // A negative selected index, meaning nothing is chosen, is reported as null.
                    entry.rows.push_back({ "selection", keyOf(next), title->headerText(), index < 0 ? json(nullptr) : json(index), next, segments });
                    ++i;
                } else if (i == 0) {
                    // A page link first in its group, with no selection after it, becomes the
                    // group's header.
                    entry.header = title->headerText();
                } else {
                    entry.rows.push_back({ "link", std::nullopt, title->headerText(), nullptr, title, title->button() });
                }
            } else if (auto* toggle = rt::cast<PRXPreferencesSwitchView>(row)) {
                entry.rows.push_back({ "switch", toggle->specifier(), toggle->headerLabel()->text(), toggle->control()->isOn(), row, toggle->control() });
            } else if (auto* slider = rt::cast<PRXSliderView>(row)) {
                entry.rows.push_back({ "slider", slider->specifier(), slider->titleLabel()->text(), shown(slider->slider()->value()), row, slider->slider() });
            } else if (auto* color = rt::cast<PRXLibColorPicker>(row)) {
                entry.rows.push_back({ "color", color->specifier(), color->headerLabel()->text(), color->hexValue(), row, nullptr });
            } else if (auto* link = rt::cast<PRXExternalLinkView>(row)) {
                entry.rows.push_back(describeLink(link));
            } else if (auto* segments = findSubview<UISegmentedControl>(row)) {
                long index = segments->selectedSegmentIndex();
                entry.rows.push_back({ "selection", keyOf(row), "", index < 0 ? json(nullptr) : json(index), row, segments });
            } else if (auto* field = findSubview<UITextField>(row)) {
                auto* title = findSubview<UILabel>(row);
                // A text row's label is the first UILabel among its subviews, or empty when there
                // is none.
                entry.rows.push_back({ "text", keyOf(row), title ? title->text() : "", field->text(), row, field });
            }
        }
        groups.push_back(std::move(entry));
    }
    return groups;
}

// Returns a pointer into groups, so the caller keeps groups alive while using it. The first row
// matching both key and kind wins.
const RowEntry* findRow(const std::vector<GroupEntry>& groups, const std::string& key, const char* kind)
{
    for (const auto& group : groups) {
        for (const auto& row : group.rows) {
            if (row.key == key && row.kind == kind)
                return &row;
        }
    }
    return nullptr;
}

// The resting place of the pane's view: the top of the navigation stack's content area.
double paneOffset(PRXRootListController* pane)
{
    auto* stack = navigation();
    if (!stack || !pane->isViewLoaded())
        return 0;
    // Negative when the pane's view sits above the top of the content area, which paneState
    // reports as movedUp.
    return pane->view()->frame().origin.y - stack->contentFrame().origin.y;
}

std::string noPane()
{
    return "no settings pane is open";
}

}

json paneState()
{
    auto* pane = openPaneController();
    if (!pane)
        return nullptr;
    json groups = json::array();
    for (const auto& group : describePane(pane)) {
        json rows = json::array();
        for (const auto& row : group.rows) {
            rows.push_back({
                { "kind", row.kind },
                { "key", row.key ? json(*row.key) : json(nullptr) },
                { "label", row.label },
                { "value", row.value },
                { "enabled", takesTouches(row.row, row.control) },
            });
        }
        groups.push_back({ { "header", group.header }, { "rows", rows } });
    }
    double offset = paneOffset(pane);
    UIScrollView* list = pane->sectionViewController() ? pane->sectionViewController()->scrollView() : nullptr;
    // scroll is null when the section controller has no scroll view.
    json scroll = list ? json { { "offset", list->contentOffset().y }, { "maximum", list->maximumContentOffset().y }, { "decelerating", list->isDecelerating() } } : json(nullptr);
    return { { "groups", groups }, { "movedUp", offset < 0 }, { "offset", offset }, { "scroll", std::move(scroll) } };
}

json pickerState()
{
    auto* picker = openPicker();
    if (!picker)
        return nullptr;
    json apps = json::array();
    for (const auto& entry : picker->entries())
        apps.push_back({ { "bundleIdentifier", entry.bundleIdentifier }, { "name", entry.name }, { "checked", entry.checked } });
    return { { "apps", apps } };
}

bool keyboardState()
{
    auto* application = PreferencesApplication::current();
    // False when there is no app, no keyboard view, or the keyboard view is not shown.
    return application && application->keyboardView() && application->keyboardView()->isShown();
}

json settingsState()
{
    return toJson(prx::readPreferences(settingsDomain));
}

std::string openPane()
{
    auto* application = PreferencesApplication::current();
    if (!application)
        return "the Settings app is not open";
    // A pane already open anywhere in the stack counts as success, with nothing tapped.
    if (openPaneController())
        return {};
    if (!application->rootListController()->openEntry(paneLabel, false))
        return "the settings pane could not be loaded";
    settle();
    return {};
}

std::string tapRow(const std::string& label)
{
    // Pane rows are tapped only when the pane itself is on top. Only links and buttons are matched
    // by label, and the first match decides the answer.
    if (auto* pane = openPaneController(); pane && navigation()->topViewController() == pane) {
        for (const auto& group : describePane(pane)) {
            for (const auto& row : group.rows) {
                if (row.label != label || (row.kind != "link" && row.kind != "button"))
                    continue;
                if (!takesTouches(row.row, row.control))
                    return "the row \"" + label + "\" does not take touches";
                row.control->sendActionsForControlEvents(UIControlEventTouchUpInside);
                settle();
                return {};
            }
        }
        return "the pane has no link or button \"" + label + "\"";
    }
    auto* application = PreferencesApplication::current();
    // Otherwise the label is looked up among the Settings app's own rows, and only while that list
    // is on top.
    if (application && navigation()->topViewController() == application->rootListController()) {
        if (auto* row = application->rootListController()->rowForEntry(label)) {
            row->sendActionsForControlEvents(UIControlEventTouchUpInside);
            settle();
            return {};
        }
    }
    return "no row \"" + label + "\" is showing";
}

std::string setSwitch(const std::string& key, bool on)
{
    auto* pane = openPaneController();
    if (!pane)
        return noPane();
    auto groups = describePane(pane);
    const RowEntry* row = findRow(groups, key, "switch");
    if (!row)
        return "the pane has no switch \"" + key + "\"";
    if (!takesTouches(row->row, row->control))
        return "the switch \"" + key + "\" does not take touches";
    // The static_cast holds because describePane makes switch rows only from
    // PRXPreferencesSwitchView.
    static_cast<PRXPreferencesSwitchView*>(row->row)->setOnByUser(on);
    settle();
    return {};
}

std::string setSlider(const std::string& key, double value)
{
    auto* pane = openPaneController();
    if (!pane)
        return noPane();
    auto groups = describePane(pane);
    const RowEntry* row = findRow(groups, key, "slider");
    if (!row)
        return "the pane has no slider \"" + key + "\"";
    // NaN and infinities are refused before the touch check; the value is then narrowed to float
    // for the slider.
    if (!std::isfinite(value))
        return "a slider value must be a number";
    if (!takesTouches(row->row, row->control))
        return "the slider \"" + key + "\" does not take touches";
    static_cast<PRXSliderView*>(row->row)->setValueByUser(float(value));
    settle();
    return {};
}

std::string setSegment(const std::string& key, long index)
{
    auto* pane = openPaneController();
    if (!pane)
        return noPane();
    auto groups = describePane(pane);
    const RowEntry* row = findRow(groups, key, "selection");
    if (!row)
        return "the pane has no selection \"" + key + "\"";
    auto* segments = static_cast<UISegmentedControl*>(row->control);
    // The index is checked against the segment count before touches, so a missing segment is
    // reported even on a disabled row.
    if (index < 0 || index >= long(segments->numberOfSegments()))
        return "the selection \"" + key + "\" has no segment " + std::to_string(index);
    if (!takesTouches(row->row, row->control))
        return "the selection \"" + key + "\" does not take touches";
    // Choosing the segment already selected sends no value-changed event, yet the command still
    // succeeds.
    if (segments->selectedSegmentIndex() != index) {
        segments->setSelectedSegmentIndex(index);
        segments->sendActionsForControlEvents(UIControlEventValueChanged);
    }
    settle();
    return {};
}

std::string setColor(const std::string& key, const std::string& hex)
{
    auto* pane = openPaneController();
    if (!pane)
        return noPane();
    auto groups = describePane(pane);
    const RowEntry* row = findRow(groups, key, "color");
    if (!row)
        return "the pane has no colour \"" + key + "\"";
    // The picker itself judges the hex text; a refusal is reported with the expected #RRGGBB form.
    if (!static_cast<PRXLibColorPicker*>(row->row)->chooseHexValue(hex))
        return "\"" + hex + "\" is not a colour (#RRGGBB)";
    settle();
    return {};
}

std::string setText(const std::string& key, const std::string& text, bool pressReturn)
{
    auto* pane = openPaneController();
    if (!pane)
        return noPane();
    auto groups = describePane(pane);
    const RowEntry* row = findRow(groups, key, "text");
    if (!row)
        return "the pane has no text field \"" + key + "\"";
    auto* field = static_cast<UITextField*>(row->control);
    if (!takesTouches(row->row, field))
        return "the text field \"" + key + "\" does not take touches";
    // First responder is asked for only when the field is not editing already, so repeated calls
    // do not ask again.
    if (!field->isEditing())
        rt::send(field, UIResponder::sel_becomeFirstResponder);
    // The whole text is replaced; without pressReturn the field stays in editing.
    rt::send(field, UITextField::sel_setText, text);
    if (pressReturn)
        field->returnKeyPressed();
    settle();
    return {};
}

std::string scrollPane(double dy)
{
    auto* pane = openPaneController();
    // A pane without a section controller is reported as no pane.
    if (!pane || !pane->sectionViewController())
        return noPane();
    if (!std::isfinite(dy))
        return "a scroll distance must be a number";
    // With no scroll view the command still succeeds without moving anything.
    if (auto* list = pane->sectionViewController()->scrollView())
        list->scrollBy(dy);
    settle();
    return {};
}

std::string togglePicker(const std::string& bundleIdentifier)
{
    auto* picker = openPicker();
    if (!picker)
        return "no application picker is open";
    if (!picker->toggleApplication(bundleIdentifier))
        return "the picker does not list \"" + bundleIdentifier + "\"";
    settle();
    return {};
}

std::string back()
{
    auto* stack = navigation();
    // Only a visible back button is tapped, through its touch-up-inside action.
    if (!stack || !stack->isBackButtonVisible())
        return "there is no back button";
    stack->backButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    settle();
    return {};
}

void keyboard(bool show)
{
    if (show)
        PreferencesKeyboardView::show();
    else
        PreferencesKeyboardView::hide();
    // Settles either way, so work queued by the notification has run before returning.
    settle();
}

}
