#pragma once

// A finished recording: the scenario, and the files it names beside it (the
// store's calendars, the weather source, a settings file, the picture of the
// final screen). Each file's path is relative to the scenario's folder and
// lies in one folder of the recording's own, so that recordings saved side
// by side keep their files apart.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct RecordedFile {
    std::string path;       // relative: "recording-2024-03-05T09-05-00/Home.ics"
    std::string bytes;
};

struct Recording {
    std::string scenario;
    std::vector<RecordedFile> files;
};

// The recording as it travels from the device to whoever writes it:
// {"scenario": TEXT, "files": [{"path": PATH, "base64": BYTES}]}, and back;
// false with a message for an answer that is not one (a file path that is
// absolute or climbs out of the folder among them).
nlohmann::json recordingJson(const Recording&);
bool recordingFromJson(const nlohmann::json&, Recording&, std::string& error);

// Writes the scenario to `file` and every file of the recording beside it,
// each whole or not at all (a temporary file renamed); false with a message.
bool writeRecording(const Recording&, const std::filesystem::path& file, std::string& error);

}
