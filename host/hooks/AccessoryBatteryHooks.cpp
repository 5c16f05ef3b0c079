// Accessory batteries: the battery centre sets an accessory's percentage on
// its own queue; the host moves to the main thread and announces the
// accessory to the battery pill when it reaches one of the levels worth a
// pill (20 % and 10 % while discharging, 80 % and 100 % while charging),
// once per level: the container's `bluetoothIdentifiers` remembers who was
// announced until the accessory reports another level.

#include "HookTable.h"

#include "framework/TavrinIcons.h"
#include "framework/TavrinNotifications.h"
#include "host/container/TavrinPillContainerViewController.h"
#include "host/startup/StartupFlags.h"
#include "platform/foundation/NSMutableArray.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/PerformSelector.h"
#include "platform/services/bluetooth/BCBatteryDevice.h"
#include "platform/uikit/UIImage.h"

#include <array>

namespace {

const rt::Sel<void()> sel_presentForTavrin { "presentForTavrin" };

constexpr long watchCategory = 3;
constexpr std::array<long long, 2> chargingLevels { 100, 80 };
constexpr std::array<long long, 2> dischargingLevels { 20, 10 };

rt::Ref<UIImage> glyphOf(rt::Object* device)
{
    if (rt::respondsTo(device, BCBatteryDevice::sel_glyph))
        return rt::send(device, BCBatteryDevice::sel_glyph);
    return rt::send(device, BCBatteryDevice::sel_batteryWidgetGlyph);
}

void presentForTavrin(rt::Object* device)
{
    long category = rt::send(device, BCBatteryDevice::sel_accessoryCategory);
    if (category == 0)
        return;
    if (rt::respondsTo(device, BCBatteryDevice::sel_glyph) && !rt::send(device, BCBatteryDevice::sel_glyph))
        return;
    if (rt::respondsTo(device, BCBatteryDevice::sel_batteryWidgetGlyph) && !rt::send(device, BCBatteryDevice::sel_batteryWidgetGlyph))
        return;
    long long percent = rt::send(device, BCBatteryDevice::sel_percentCharge);
    if (percent == 0)
        return;

    const auto& levels = rt::send(device, BCBatteryDevice::sel_isCharging) ? chargingLevels : dischargingLevels;
    bool announced = std::find(levels.begin(), levels.end(), percent) != levels.end();

    rt::Ref<NSMutableArray> identifiers;
    if (auto* container = TavrinPillContainerViewController::sharedInstance())
        identifiers = container->bluetoothIdentifiers();
    rt::Ref<NSString> identifier = NSString::string(rt::send(device, BCBatteryDevice::sel_accessoryIdentifier));

    if (!announced) {
        // Announced again the next time it reaches a level.
        rt::send(identifiers.get(), NSMutableArray::sel_removeObject, identifier.get());
        return;
    }
    if (rt::send(identifiers.get(), NSMutableArray::sel_containsObject, identifier.get()))
        return;
    rt::send(identifiers.get(), NSMutableArray::sel_addObject, identifier.get());

    Dictionary userInfo;
    userInfo["devicePercent"] = Value(NSNumber::numberWithLongLong(percent));
    rt::Ref<UIImage> image = category == watchCategory ? tavrin::templateIcon("watch") : glyphOf(device);
    if (image)
        userInfo["deviceImage"] = Value(image);
    userInfo["lowPower"] = Value(NSNumber::numberWithBool(rt::send(device, BCBatteryDevice::sel_isBatterySaverModeActive)));
    NSNotificationCenter::defaultCenter()->postNotificationName(TavrinNotification::bluetoothBatteryStatus, nullptr, std::move(userInfo));
}

}

// May run on any thread: only the hand-over to the main thread happens here,
// queued behind the main thread's current work even when called there.
TAVRIN_HOOK(SpringBoard, "BCBatteryDevice", "setPercentCharge:",
    [](const tavrin::Original<void(long long)>& original, rt::Object* self, long long percent) {
        original(self, percent);
        if (tavrin::startupFlags().enableDevices)
            platform::performSelectorOnMainThread(self, sel_presentForTavrin, self, false);
    });

TAVRIN_ADD_METHOD(SpringBoard, "BCBatteryDevice", "presentForTavrin", [](rt::Object* self) { presentForTavrin(self); });
