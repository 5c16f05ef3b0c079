#pragma once

// What a recording is made of besides the actions: the world the live device
// is in when the recording starts, so that the replay starts in it too, and
// what the person sees when it stops, so that a replay that does not show the
// same fails.

#include "sim/live/Recording.h"
#include "sim/scenario/DeviceConfiguration.h"
#include "sim/supervisor/SimulatedDevice.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sim {

struct RecordingStart {
    std::vector<std::string> lines;
    std::vector<RecordedFile> files;
};

// The folder beside the scenario that holds a recording's files, named after
// the device time it starts at: "recording-2024-03-05T09-05-00".
std::string recordingFolder(double startTime, const std::string& timeZone);

// The lines up to the first action: the device (its model, OS, screen,
// locale, zone, and `bootTime`), the settings and config files, the store's
// calendars and reminder lists and the weather source as files of the
// recording in `folder`, the paired bluetooth devices, `boot`, then the
// volume, the application in front, the lock and the orientation of `state`
// (the state as the recording starts).
RecordingStart recordingWorld(const SimulatedDevice&, const nlohmann::json& state, const DeviceConfiguration&, const std::string& model,
    double bootTime, const std::string& folder);

// `expect` lines on what the state shows: the pill, the container, the open
// platter and its rows, the store, and the banners after the first
// `bannersBefore` (those came before the recording, which the replay never
// raises).
std::vector<std::string> recordingExpectations(const nlohmann::json& state, std::size_t bannersBefore);

// The closing line on the final screen, with its picture added to `files`;
// empty while the runner has no such command.
std::string snapshotExpectation(const std::string& png, const std::string& folder, std::vector<RecordedFile>& files);

}
