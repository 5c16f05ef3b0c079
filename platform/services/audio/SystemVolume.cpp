/*
 * Holds the output level in one float. The level can be set silently or set with a notification
 * carrying the new level, and a button press becomes a one-step change of the level.
 */
#include "SystemVolume.h"

#include "VolumeControls.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>

namespace platform::audio {

namespace {
float s_volume = initialVolume;
}

float systemVolume()
{
    return s_volume;
}

void setSystemVolume(float volume)
{
    s_volume = std::clamp(volume, 0.0f, 1.0f);
}

void changeSystemVolume(float volume)
{
    setSystemVolume(volume);
    // The notification carries the clamped stored level, not the argument.
    NSNotificationCenter::defaultCenter()->postNotificationName(volumeDidChangeNotification, nullptr,
        Dictionary { { volumeParameterKey, Value(NSNumber::numberWithFloat(s_volume)) } });
}

void pressVolumeButton(VolumeButton button)
{
    // For example, at 0.5 Up gives 0.5625, and at 1.0 Up stays 1.0. The indicator is requested
    // with the new level before the notification is posted.
    float next = std::clamp(s_volume + (button == VolumeButton::Up ? volumeStep : -volumeStep), 0.0f, 1.0f);
    requestVolumeIndicator(next);
    changeSystemVolume(next);
}

}
