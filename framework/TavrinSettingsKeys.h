#pragma once

// Every key of the settings file, with its type and the default its readers
// use when the key is absent. This table is the one place a default is
// written; readers take theirs from it (TavrinSettings.h).
//
// The settings pane shows its own defaults for some keys ("xInset" 18,
// "yInset" 9); the values below are what the readers use, and so what is
// drawn until the user moves a slider.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace tavrin {

// Files and names shared with the settings pane and the app-list library.
inline constexpr std::string_view settingsPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.TavrinPrefs.plist";
inline constexpr std::string_view configPath = "/var/jb/vmo/Library/Preferences/com.hollowmere.tavrin.config.plist";
inline constexpr std::string_view blacklistIdentifier = "com.hollowmere.tavrinprefs.blacklist";
inline constexpr std::string_view blacklistKey = "Disabled Apps";

// The config file's one key, and the primary pill when none is stored.
inline constexpr std::string_view activePillKey = "activePill";
inline constexpr std::string_view defaultActivePill = "com.hollowmere.Tavrin.TimePill";

// The coded values of integer settings. A reader maps a value it does not
// know as its setting says: pillPosition to the centre, swipeGesture to the
// selection mode.
enum class PillPosition : int {
    Left = 0,
    Right = 1,
    Centre = 2,
};
enum class BackgroundStyle : int {
    Dark = 0,
    Light = 1,
    // Follows the status bar's foreground colour.
    Dynamic = 2,
};
enum class SwipeAction : int {
    ShowTime = 0,
    OpenSelection = 1,
};

enum class SettingType { Boolean, Integer, Real, String };

struct NoDefault { };
// "No default": the reader gets nothing (a null value, an absent string).
inline constexpr NoDefault absent {};

// A reader's default, of the key's type.
struct SettingDefault {
    enum class Kind { Absent, Boolean, Integer, Real, String };

    constexpr SettingDefault(NoDefault) { }
    constexpr SettingDefault(bool value)
        : kind(Kind::Boolean)
        , boolean(value)
    {
    }
    constexpr SettingDefault(int value)
        : kind(Kind::Integer)
        , integer(value)
    {
    }
    template<typename Coded>
        requires std::is_enum_v<Coded>
    constexpr SettingDefault(Coded value)
        : SettingDefault(static_cast<int>(value))
    {
    }
    constexpr SettingDefault(double value)
        : kind(Kind::Real)
        , real(value)
    {
    }
    constexpr SettingDefault(const char* value)
        : kind(Kind::String)
        , string(value)
    {
    }

    Kind kind { Kind::Absent };
    bool boolean { false };
    int64_t integer { 0 };
    double real { 0 };
    std::string_view string;
};

struct SettingDefinition {
    std::string_view key;
    SettingType type;
    SettingDefault defaultValue;
};

// The table: the name code uses, the key in the file, its type, its default.
#define TAVRIN_SETTINGS_TABLE(ROW)                                                        \
    ROW(enable,                "enable",                               Boolean, true)       \
    ROW(enableLS,              "enableLS",                             Boolean, true)       \
    ROW(pillPosition,          "pillPosition",                         Integer, PillPosition::Left) \
    ROW(xInset,                "xInset",                               Real,    18.667)     \
    ROW(yInset,                "yInset",                               Real,    8.667)      \
    ROW(pillScale,             "pillScale",                            Real,    1.0)        \
    ROW(textColor,             "textColor",                            String,  "#FFFFFF")  \
    ROW(backgroundStyle,       "backgroundStyle",                      Integer, BackgroundStyle::Dynamic) \
    ROW(hideBackground,        "hideBackground",                       Boolean, false)      \
    ROW(dimming,               "dimming",                              Boolean, true)       \
    ROW(lockscreenPlatters,    "lockscreenPlatters",                   Boolean, true)       \
    ROW(enableDynamic,         "enableDynamic",                        Boolean, true)       \
    ROW(swipeGesture,          "swipeGesture",                         Integer, SwipeAction::ShowTime) \
    ROW(hideInLandscape,       "hideInLandscape",                      Boolean, false)      \
    ROW(enableNotifications,   "enableNotifications",                  Boolean, true)       \
    ROW(notifContent,          "notifContent",                         Integer, 0)          \
    ROW(hideStockBanner,       "hideStockBanner",                      Boolean, true)       \
    ROW(notificationDuration,  "notificationDuration",                 Real,    10.0)       \
    ROW(tapToOpen,             "tapToOpen",                            Boolean, false)      \
    ROW(enableDevices,         "enableDevices",                        Boolean, true)       \
    ROW(volumePill,            "com.hollowmere.Tavrin.VolumePill",     Boolean, true)       \
    ROW(outlookPeriod,         "outlookPeriod",                        Integer, 2)          \
    ROW(outlookCalendarPeriod, "outlookCalendarPeriod",                Integer, 2)          \
    ROW(combined,              "combined",                             Boolean, false)      \
    ROW(fullFormat,            "fullFormat",                           Boolean, false)      \
    ROW(leadingZero,           "leadingZero",                          Boolean, false)      \
    ROW(dateFormat,            "dateFormat",                           String,  absent)     \
    /* Module enable switches; the pane shows them on until changed. */                    \
    ROW(timePill,              "com.hollowmere.Tavrin.TimePill",       Boolean, true)       \
    ROW(datePill,              "com.hollowmere.Tavrin.DatePill",       Boolean, true)       \
    ROW(reminderPill,          "com.hollowmere.Tavrin.ReminderPill",   Boolean, true)       \
    ROW(calendarPill,          "com.hollowmere.Tavrin.CalendarPill",   Boolean, true)       \
    ROW(temperaturePill,       "com.hollowmere.Tavrin.TemperaturePill", Boolean, true)      \
    ROW(conditionsPill,        "com.hollowmere.Tavrin.ConditionsPill", Boolean, true)       \
    ROW(networkPill,           "com.hollowmere.Tavrin.NetworkPill",    Boolean, true)       \
    ROW(batteryPill,           "com.hollowmere.Tavrin.BatteryPill",    Boolean, true)       \
    ROW(mediaPill,             "com.hollowmere.Tavrin.MediaPill",      Boolean, true)       \
    ROW(showPercent,           "showPercent",                          Boolean, true)

// tavrin::key::pillPosition and so on: the key names for code.
namespace key {
#define TAVRIN_SETTINGS_KEY_CONSTANT(name, text, type, value) inline constexpr std::string_view name = text;
TAVRIN_SETTINGS_TABLE(TAVRIN_SETTINGS_KEY_CONSTANT)
#undef TAVRIN_SETTINGS_KEY_CONSTANT
}

inline constexpr SettingDefinition settingsTable[] = {
#define TAVRIN_SETTINGS_DEFINITION(name, text, type, value) { key::name, SettingType::type, SettingDefault(value) },
    TAVRIN_SETTINGS_TABLE(TAVRIN_SETTINGS_DEFINITION)
#undef TAVRIN_SETTINGS_DEFINITION
};

// The table's row for a key; null for a key the table does not know.
constexpr const SettingDefinition* settingDefinition(std::string_view name)
{
    for (const auto& definition : settingsTable) {
        if (definition.key == name)
            return &definition;
    }
    return nullptr;
}

}
