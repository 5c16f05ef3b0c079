/*
 * Appends every system sound played to one mutex-guarded list, in call order, and reads it back as
 * a copy.
 */
#include "platform/springboard/AudioServices.h"

#include <mutex>

namespace {

std::mutex s_mutex;
std::vector<uint32_t> s_played;

}

extern "C" __attribute__((visibility("default"))) void AudioServicesPlaySystemSound(uint32_t inSystemSoundID)
{
    std::lock_guard lock(s_mutex);
    s_played.push_back(inSystemSoundID);
}

namespace platform {

std::vector<uint32_t> playedSystemSounds()
{
    std::lock_guard lock(s_mutex);
    return s_played;
}

}
