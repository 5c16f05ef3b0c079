/*
 * Moves a finished recording between its JSON form and the disk. recordingJson encodes each file's
 * bytes as base64, recordingFromJson checks and decodes that form back, and writeRecording puts
 * the files and then the scenario beside the given path. Both reading and writing pass every file
 * path through inside, so no absolute or climbing path gets through either.
 */
#include "sim/live/Recording.h"

#include "sim/live/Base64.h"
#include "sim/supervisor/DeviceFileIO.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

// Readable by others, as a file its user saves with an editor would be.
constexpr auto fileMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// A file's path within the recording's folder, or an empty path when it would lie elsewhere.
fs::path inside(const std::string& path)
{
    fs::path relative = fs::path(path).lexically_normal();
    // lexically_normal folds "a/../b" to "b" without touching the disk; what still starts with
    // ".." climbs out, and "dir/" has an empty filename and names no file.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == ".." || relative.filename().empty())
        return {};
    return relative;
}

}

nlohmann::json recordingJson(const Recording& recording)
{
    nlohmann::json files = nlohmann::json::array();
    for (const auto& file : recording.files)
        files.push_back({ { "path", file.path }, { "base64", encodeBase64(file.bytes) } });
    return { { "scenario", recording.scenario }, { "files", std::move(files) } };
}

bool recordingFromJson(const nlohmann::json& answer, Recording& recording, std::string& error)
{
    // Set up front and cleared only at the end, so every early false return carries this message.
    error = "the device's recording is malformed";
    if (!answer.is_object() || !answer.contains("scenario") || !answer["scenario"].is_string())
        return false;
    recording.scenario = answer["scenario"].get<std::string>();
    recording.files.clear();
    // A missing "files" reads as an empty array, so a scenario alone is accepted; on a later
    // failure the Recording keeps the scenario and files read so far.
    const auto& files = answer.value("files", nlohmann::json::array());
    if (!files.is_array())
        return false;
    for (const auto& file : files) {
        RecordedFile recorded;
        if (!file.is_object() || !file.contains("path") || !file["path"].is_string() || !file.contains("base64") || !file["base64"].is_string()
            || inside(file["path"].get<std::string>()).empty())
            return false;
        auto bytes = decodeBase64(file["base64"].get<std::string>());
        if (!bytes)
            return false;
        recorded.bytes = std::move(*bytes);
        recorded.path = file["path"].get<std::string>();
        recording.files.push_back(std::move(recorded));
    }
    error.clear();
    return true;
}

bool writeRecording(const Recording& recording, const fs::path& file, std::string& error)
{
    fs::path folder = file.parent_path();
    for (const auto& recorded : recording.files) {
        fs::path relative = inside(recorded.path);
        // Nothing of a recording lands outside the scenario's folder.
        if (relative.empty()) {
            error = "the recording names a file outside its folder: " + recorded.path;
            return false;
        }
        // Files go first and the scenario last, so the scenario is written only once every file it
        // names has been; a failure midway can leave earlier files without a scenario.
        if (!writeFileAtomically(folder / relative, recorded.bytes, fileMode, error))
            return false;
    }
    return writeFileAtomically(file, recording.scenario, fileMode, error);
}

}
