#pragma once

// Names of the notifications the host and the modules exchange on the
// default notification centre, spelled as the system spells them.

namespace TavrinNotification {

inline constexpr const char* updatePill = "TavrinUpdatePillNotification";
inline constexpr const char* updateForStatusBarStyle = "TavrinUpdateForStatusBarStyle";
inline constexpr const char* deviceSlept = "TavrinDeviceSlept";
inline constexpr const char* syncTime = "TavrinSyncTimeNotificatiom";
inline constexpr const char* volumeChanged = "TavrinVolumeChangedNotificatiom";
inline constexpr const char* bluetoothBatteryStatus = "TavrinBluetoothBatteryStatusNotification";
inline constexpr const char* notificationBanner = "TavrinNotificationBanner";
inline constexpr const char* timeChanged = "TavrinTimeChangedNotificatiom";
inline constexpr const char* weatherChanged = "TavrinWeatherChangedNotificatiom";

// Darwin notification with which the settings pane asks for a restart.
inline constexpr const char* respring = "com.hollowmere.tavrin/respring";

}
