#pragma once

// The system's own volume indicator: a small panel on screen that shows the
// level and hides itself again a while after the last request. Main thread.

namespace platform::audio {

// Seconds the indicator stays after its latest request.
inline constexpr double volumeIndicatorDuration = 1.5;

void showVolumeIndicator(float volume);
bool volumeIndicatorShowing();
// Hides it at once (a new device).
void resetVolumeIndicator();

}
