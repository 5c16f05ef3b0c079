#pragma once

// One accessory known to the battery centre: its identifiers, category,
// glyph, charge and power state. Reports arrive on any thread (the battery
// centre's own queue), so every field is locked; setPercentCharge: is sent
// through the runtime, where the host may replace it.
//
// From iOS 13.0 the glyph is answered by "glyph"; below, only by
// "batteryWidgetGlyph".

#include "platform/runtime/NSObject.h"
#include "platform/uikit/UIImage.h"

#include <mutex>
#include <string>

class BCBatteryDevice : public NSObject {
    RT_DECLARE_CLASS(BCBatteryDevice)
public:
    static inline const rt::Sel<std::string()> sel_accessoryIdentifier { "accessoryIdentifier" };
    static inline const rt::Sel<std::string()> sel_matchIdentifier { "matchIdentifier" };
    static inline const rt::Sel<long()> sel_accessoryCategory { "accessoryCategory" };
    static inline const rt::Sel<rt::Ref<UIImage>()> sel_glyph { "glyph" };
    static inline const rt::Sel<rt::Ref<UIImage>()> sel_batteryWidgetGlyph { "batteryWidgetGlyph" };
    static inline const rt::Sel<long long()> sel_percentCharge { "percentCharge" };
    static inline const rt::Sel<void(long long)> sel_setPercentCharge { "setPercentCharge:" };
    static inline const rt::Sel<bool()> sel_isCharging { "isCharging" };
    static inline const rt::Sel<bool()> sel_isBatterySaverModeActive { "isBatterySaverModeActive" };

    // Category of a watch.
    static constexpr long categoryWatch = 3;

    std::string accessoryIdentifier() const;
    std::string matchIdentifier() const;
    // "name" as BluetoothDevice declares it.
    std::string name() const;
    long accessoryCategory() const;
    rt::Ref<UIImage> glyph() const;
    long long percentCharge() const;
    void setPercentCharge(long long);
    bool isCharging() const;
    bool isBatterySaverModeActive() const;

    // The battery centre's own changes.
    void setAccessoryIdentifier(std::string);
    void setMatchIdentifier(std::string);
    void setName(std::string);
    void setAccessoryCategory(long);
    void setGlyph(rt::Ref<UIImage>);
    void setCharging(bool);
    void setBatterySaverModeActive(bool);

    // Adds "glyph" to the class for iOS 13.0 and later (once).
    static void adoptOperatingSystem(bool atLeast13);

private:
    mutable std::mutex m_mutex;
    std::string m_accessoryIdentifier;
    std::string m_matchIdentifier;
    std::string m_name;
    long m_category { 0 };
    rt::Ref<UIImage> m_glyph;
    long long m_percentCharge { 0 };
    bool m_charging { false };
    bool m_batterySaver { false };
};
