/*
 * Declares the pane's contents as data: a row description type, small builders that fill it for
 * each kind of row, and a table of groups that the list controller walks in order to build its
 * views. Each keyed row is stored under the one domain below with its own key. Rows without a key,
 * group titles and links, store nothing. The builders rely on the positional order of Row's
 * members, so a reorder of the struct must be matched in each builder.
 */
#pragma once

// Every group and row of the pane, in order, with its key, label, subtitle,
// default and range or items: the one place the pane's contents are written.
// TavrinRootListController builds the pane from this table.

#include <array>
#include <string_view>
#include <vector>

namespace tavrin::pane {

// The identifier each keyed row is given, so all their keys land in one preference domain.
inline constexpr std::string_view domain = "com.hollowmere.TavrinPrefs";
inline constexpr std::string_view headerText = "Tavrin";
inline constexpr std::string_view headerSubtitle = "Status Bar Pills and Platters.";

// Selection rows become two views in the pane, a title and the segmented control; GroupTitle rows
// carry only text.
enum class RowKind { Switch, Slider, Selection, GroupTitle, Link, Color, Text };
// Only Link rows read this; any link whose action is not Respring opens the blacklist picker.
enum class Action { None, SelectBlacklistApps, Respring };

// Filled by aggregate initialisation in the builders below, which pass members by position. The
// string views point at literals in the table, which live for the whole program.
struct Row {
    RowKind kind;
    std::string_view key;
    std::string_view label;
    std::string_view subtitle;
    // Switches (0 or 1), sliders and selections (the index).
    double defaultValue { 0 };
    // The colour's default; the text field's placeholder.
    std::string_view defaultText {};
    // The slider's range; only slider rows set these, and the rest keep 0 and 0.
    float minimum { 0 };
    float maximum { 0 };
    // Segment titles in display order; defaultValue indexes them, so 2 over Dark, Light, Dynamic
    // starts on Dynamic.
    std::vector<std::string_view> items {};
    Action action { Action::None };
    // Left out on systems older than 13.0.
    bool requiresOS13 { false };
};

using Group = std::vector<Row>;

inline Row toggle(std::string_view key, std::string_view label, std::string_view subtitle, bool on)
{
    // A switch's on state becomes 1.0 and off 0.0, the numbers the switch view is given as its
    // value.
    return { RowKind::Switch, key, label, subtitle, on ? 1.0 : 0.0 };
}
inline Row slider(std::string_view key, std::string_view label, float value, float minimum, float maximum)
{
    // Empty braces skip subtitle and defaultText, so value lands in defaultValue and the range in
    // minimum and maximum.
    return { RowKind::Slider, key, label, {}, value, {}, minimum, maximum };
}
inline Row selection(std::string_view key, std::string_view label, std::string_view subtitle, int index, std::vector<std::string_view> items)
{
    // The index is held as a double and turned back into a segment index when the view is built.
    return { RowKind::Selection, key, label, subtitle, double(index), {}, 0, 0, std::move(items) };
}
inline Row groupTitle(std::string_view label, std::string_view subtitle)
{
    // No key, so nothing is stored or loaded for a title.
    return { RowKind::GroupTitle, {}, label, subtitle };
}
inline Row link(std::string_view label, std::string_view subtitle, Action action)
{
    // Links have no key either; only the action tells them apart.
    return { RowKind::Link, {}, label, subtitle, 0, {}, 0, 0, {}, action };
}
inline Row color(std::string_view key, std::string_view label, std::string_view hex)
{
    // The hex string goes into defaultText, the colour picker's default.
    return { RowKind::Color, key, label, {}, 0, hex };
}
inline Row text(std::string_view key, std::string_view label, std::string_view example)
{
    // The example also lands in defaultText, where the text row shows it as a placeholder.
    return { RowKind::Text, key, label, {}, 0, example };
}
inline Row onlyFromOS13(Row row)
{
    // Works on a copy, so the flag applies only to the row it wraps.
    row.requiresOS13 = true;
    return row;
}

inline const std::vector<Group>& groups()
{
    // A function-local static, built once on the first call and shared by later ones. Groups and
    // rows appear in the pane in exactly this order.
    static const std::vector<Group> table {
        {
            toggle("enable", "Enable", "Enable Tavrin.", true),
            toggle("enableLS", "Enable on Lockscreen", "Enable Tavrin on Lockscreen.", true),
        },
        {
            groupTitle("Global Settings", "Configure Tavrin Pills."),
            link("Application Blacklist", "Hide Tavrin in selected apps.", Action::SelectBlacklistApps),
            selection("swipeGesture", "Swipe Left Gesture", "Left swipe gesture action.", 0, { "Time", "Edit" }),
            selection("pillPosition", "Pill Position", "Tavrin Pill Position.", 0, { "Left", "Right", "Center" }),
            toggle("lockscreenPlatters", "Lockscreen Platters", "Block platters on lockscreen.", true),
            slider("xInset", "Pill X Inset (px).", 18.0f, 0.0f, 50.0f),
            slider("yInset", "Pill Y Inset (px).", 9.0f, 0.0f, 50.0f),
            slider("pillScale", "Pill Scale.", 1.0f, 0.0f, 2.0f),
            toggle("enableDynamic", "Dynamic Pills", "Display different pills when relevant.", true),
            onlyFromOS13(selection("backgroundStyle", "Pill Background Style", "Dynamic ignores text color setting.", 2, { "Dark", "Light", "Dynamic" })),
            onlyFromOS13(toggle("hideBackground", "Hide Background", "Hide Pill Background.", false)),
            toggle("dimming", "Dimming", "Dim background for menus.", true),
            color("textColor", "Text Color", "#FFFFFF"),
            toggle("hideInLandscape", "Hide in Landscape", "Hide Tavrin in landscape mode.", false),
        },
        {
            groupTitle("Notification Pill", "Configure Notification Pill."),
            toggle("enableNotifications", "Enable", "Enable notification pill.", true),
            slider("notificationDuration", "Duration.", 10.0f, 1.0f, 25.0f),
            toggle("tapToOpen", "Tap To Open", "Tap pill to open source application.", false),
            toggle("hideStockBanner", "Hide Stock Banner", "Hide stock notification banner.", true),
            selection("notifContent", "Content", "Notification pill content.", 0, { "App Name", "Title", "Message" }),
        },
        {
            groupTitle("Bluetooth Pill", "Configure Bluetooth Pill."),
            toggle("enableDevices", "Enable", "Enable bluetooth notifications.", true),
        },
        { toggle("com.hollowmere.Tavrin.VolumePill", "Volume Pill", "Enable Volume Pill.", true) },
        {
            toggle("com.hollowmere.Tavrin.BatteryPill", "Battery", "Enable Battery Pill", true),
            toggle("showPercent", "Battery Percent", "Show battery percent.", true),
        },
        {
            toggle("com.hollowmere.Tavrin.ReminderPill", "Reminders", "Enable Reminders Pill", true),
            selection("outlookPeriod", "Outlook Period", "Reminders outlook period.", 2, { "Day", "Week", "Month" }),
        },
        {
            toggle("com.hollowmere.Tavrin.CalendarPill", "Calendar", "Enable Calendar Pill", true),
            selection("outlookCalendarPeriod", "Outlook Period", "Calendar outlook period.", 2, { "Day", "Week", "Month" }),
        },
        { toggle("com.hollowmere.Tavrin.TemperaturePill", "Weather", "Enable Weather Pill", true) },
        { toggle("com.hollowmere.Tavrin.ConditionsPill", "Conditions", "Enable Conditions Pill", true) },
        { toggle("com.hollowmere.Tavrin.NetworkPill", "Network", "Enable Network Pill", true) },
        { toggle("com.hollowmere.Tavrin.MediaPill", "Media", "Enable Media Pill", true) },
        {
            toggle("com.hollowmere.Tavrin.TimePill", "Time", "Enable Time Pill", true),
            toggle("combined", "Combined", "Show formatted date and time.", false),
            toggle("fullFormat", "24 Hour Format", "24 hour time format.", false),
            toggle("leadingZero", "Leading Zero", "Display a leading zero.", false),
        },
        {
            toggle("com.hollowmere.Tavrin.DatePill", "Date", "Enable Date Pill", true),
            text("dateFormat", "Date Format", "dd/MM/yy"),
        },
        { link("Respring", "Respring to enact changes.", Action::Respring) },
    };
    // The reference stays valid for the program's life, as the table is never rebuilt.
    return table;
}

}
