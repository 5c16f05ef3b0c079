#pragma once

// The Settings app: its first page lists the installed settings panes (one
// row per loader entry, by label); a tap on a row loads the pane's bundle and
// pushes the pane onto the app's navigation stack, whose back button goes
// back. The keyboard is drawn over the bottom of the screen while it is up.
//
// A row shows the table's selection grey from the moment a finger comes down
// on it until the finger leaves it or the touch is taken for scrolling; a
// tapped row stays selected while its pane slides in and is deselected, with
// a fade, when the list comes back into view.
//
// One per process, made by launch() in the process that plays the Settings
// app (or in a test). Main thread only.

#include "PreferenceLoader.h"

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <string>
#include <vector>

class PreferencesKeyboardView;
class UIButton;
class UINavigationController;
class UIWindow;

// The first page.
class PreferencesRootListController : public UIViewController {
    RT_DECLARE_CLASS(PreferencesRootListController)
public:
    void setEntries(std::vector<platform::PreferenceEntry>);
    const std::vector<platform::PreferenceEntry>& entries() const { return m_entries; }
    // Loads and pushes the pane of that label; null when there is none or it does not load.
    UIViewController* openEntry(const std::string& label, bool animated = true);
    UIButton* rowForEntry(const std::string& label) const;
    // Whether the row of that label is highlighted or selected; a row being
    // deselected reads false at once while its grey fades.
    bool isEntryHighlighted(const std::string& label) const;

    void loadView();
    void viewDidLayoutSubviews();
    void viewWillAppear(bool animated);

    // The selection grey of a table row.
    static constexpr double selectionGray = 0.82;
    static constexpr double deselectionDuration = 0.35;

    PreferencesRootListController();
    ~PreferencesRootListController() override;

private:
    void rowTapped(rt::Object* sender);
    void rowTouchedDown(rt::Object* sender);
    void rowTouchLeft(rt::Object* sender);
    void makeRows();
    UIView* highlightForRow(rt::Object* row) const;

    std::vector<platform::PreferenceEntry> m_entries;
    std::vector<rt::Ref<UIButton>> m_rows;
    // One selection grey per row, inside the rounded group.
    std::vector<rt::Ref<UIView>> m_highlights;
    rt::Ref<UIView> m_background;
};

class PreferencesApplication {
public:
    // Builds the app's window, its navigation stack and its keyboard, and
    // shows them; the process's one app (a second call answers the first).
    static PreferencesApplication& launch();
    // The launched app, or null.
    static PreferencesApplication* current();

    UIWindow* window() const { return m_window.get(); }
    UINavigationController* navigationController() const { return m_navigation.get(); }
    PreferencesRootListController* rootListController() const { return m_root.get(); }
    PreferencesKeyboardView* keyboardView() const { return m_keyboard.get(); }
    // The controller on top of the navigation stack.
    UIViewController* topViewController() const;

private:
    PreferencesApplication();

    rt::Ref<UIWindow> m_window;
    rt::Ref<UINavigationController> m_navigation;
    rt::Ref<PreferencesRootListController> m_root;
    rt::Ref<PreferencesKeyboardView> m_keyboard;
};
