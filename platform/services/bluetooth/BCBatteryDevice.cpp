/*
 * Registers the accessory's getters and its charge setter with the runtime; each accessor takes
 * the device's one mutex through the LOCKED_GETTER and LOCKED_SETTER macros. "name" is bound with
 * BluetoothDevice's selector so both classes answer it alike, "batteryWidgetGlyph" always answers
 * the glyph, and "glyph" is added only through adoptOperatingSystem.
 */
#include "BCBatteryDevice.h"

#include "platform/services/bluetooth/BluetoothManager.h"
#include "platform/uikit/UIImage.h"

RT_DEFINE_CLASS(BCBatteryDevice, NSObject)
{
    rt::addMethod(cls, sel_accessoryIdentifier, &BCBatteryDevice::accessoryIdentifier);
    rt::addMethod(cls, sel_matchIdentifier, &BCBatteryDevice::matchIdentifier);
    rt::addMethod(cls, BluetoothDevice::sel_name, &BCBatteryDevice::name);
    rt::addMethod(cls, sel_accessoryCategory, &BCBatteryDevice::accessoryCategory);
    rt::addMethod(cls, sel_batteryWidgetGlyph, &BCBatteryDevice::glyph);
    rt::addMethod(cls, sel_percentCharge, &BCBatteryDevice::percentCharge);
    rt::addMethod(cls, sel_setPercentCharge, &BCBatteryDevice::setPercentCharge);
    rt::addMethod(cls, sel_isCharging, &BCBatteryDevice::isCharging);
    rt::addMethod(cls, sel_isBatterySaverModeActive, &BCBatteryDevice::isBatterySaverModeActive);
}

// With false nothing is added, so only "batteryWidgetGlyph" answers the glyph there.
void BCBatteryDevice::adoptOperatingSystem(bool atLeast13)
{
    if (atLeast13)
        rt::addMethod(classObject(), sel_glyph, &BCBatteryDevice::glyph);
}

// The value is copied out while the lock is held, so a main-thread reader never sees a string or
// image half written from the battery centre's queue.
#define LOCKED_GETTER(type, name, member) \
    type BCBatteryDevice::name() const    \
    {                                     \
        std::lock_guard lock(m_mutex);    \
        return member;                    \
    }
// The parameter is copied before locking and only moved in under the lock, keeping the locked
// section short.
#define LOCKED_SETTER(type, name, member) \
    void BCBatteryDevice::name(type value) \
    {                                      \
        std::lock_guard lock(m_mutex);     \
        member = std::move(value);         \
    }

LOCKED_GETTER(std::string, accessoryIdentifier, m_accessoryIdentifier)
LOCKED_GETTER(std::string, matchIdentifier, m_matchIdentifier)
LOCKED_GETTER(std::string, name, m_name)
LOCKED_GETTER(long, accessoryCategory, m_category)
LOCKED_GETTER(rt::Ref<UIImage>, glyph, m_glyph)
LOCKED_GETTER(long long, percentCharge, m_percentCharge)
LOCKED_GETTER(bool, isCharging, m_charging)
LOCKED_GETTER(bool, isBatterySaverModeActive, m_batterySaver)
LOCKED_SETTER(long long, setPercentCharge, m_percentCharge)
LOCKED_SETTER(std::string, setAccessoryIdentifier, m_accessoryIdentifier)
LOCKED_SETTER(std::string, setMatchIdentifier, m_matchIdentifier)
LOCKED_SETTER(std::string, setName, m_name)
LOCKED_SETTER(long, setAccessoryCategory, m_category)
LOCKED_SETTER(rt::Ref<UIImage>, setGlyph, m_glyph)
LOCKED_SETTER(bool, setCharging, m_charging)
LOCKED_SETTER(bool, setBatterySaverModeActive, m_batterySaver)
