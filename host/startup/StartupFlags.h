#pragma once

// The host's module-wide switches, read from the settings file once when the
// library loads and kept for the life of the process: a change in the
// settings pane reaches them only after a restart. Written before any hook
// can run and only read afterwards, so they need no locking.

#include <cstdint>

namespace tavrin {

struct StartupFlags {
    // Master switch of the SpringBoard hooks ("enable").
    bool enable { true };
    // The volume pill replaces the system volume display ("com.hollowmere.Tavrin.VolumePill").
    bool enableVolume { true };
    // Accessory battery and device connection pills ("enableDevices").
    bool enableDevices { true };
    // Hide the pill in landscape ("hideInLandscape").
    bool hideInLandscape { false };
    // Where the pill sits ("pillPosition"), for the status-bar cutout.
    int32_t pillPosition { 0 };
};

const StartupFlags& startupFlags();

}
