#pragma once

// System sounds. The device has no speaker: a played sound is recorded, so
// that the simulator can report which sounds were played and in what order.

#include <cstdint>
#include <vector>

extern "C" void AudioServicesPlaySystemSound(uint32_t inSystemSoundID);

namespace platform {

// The identifiers of every system sound played in this process, in order.
std::vector<uint32_t> playedSystemSounds();

}
