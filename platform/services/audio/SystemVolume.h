#pragma once

// The system's output volume, 0.0 to 1.0, and the notification the audio
// system posts on the default centre at each change, with the new level in
// its user info. Main thread only.

namespace platform::audio {

inline constexpr const char* volumeDidChangeNotification = "AVSystemController_SystemVolumeDidChangeNotification";
inline constexpr const char* volumeParameterKey = "AVSystemController_AudioVolumeNotificationParameter";
// One press of a volume button moves the level by this much.
inline constexpr float volumeStep = 1.0f / 16.0f;
inline constexpr float initialVolume = 0.5f;

float systemVolume();
// Sets the level (clamped to 0…1) without telling anyone, as the device's own
// settings would.
void setSystemVolume(float);
// Sets the level (clamped) and posts the change notification.
void changeSystemVolume(float);

enum class VolumeButton { Up, Down };
// One press: the volume indicator is requested from SpringBoard's volume
// control, then the level moves by one step and the change is posted.
void pressVolumeButton(VolumeButton);

}
