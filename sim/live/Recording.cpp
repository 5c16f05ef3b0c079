#include "sim/live/Recording.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

bool writeWhole(const fs::path& file, const std::string& bytes, std::string& error)
{
    std::error_code code;
    if (!file.parent_path().empty())
        fs::create_directories(file.parent_path(), code);
    fs::path temporary = file;
    temporary += ".writing-" + std::to_string(::getpid());
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << bytes;
        if (!stream.flush()) {
            stream.close();
            fs::remove(temporary, code);
            error = "cannot write " + file.string();
            return false;
        }
    }
    fs::rename(temporary, file, code);
    if (code) {
        fs::remove(temporary, code);
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}

bool writeRecording(const Recording& recording, const fs::path& file, std::string& error)
{
    fs::path folder = file.parent_path();
    for (const auto& recorded : recording.files) {
        fs::path relative = fs::path(recorded.path).lexically_normal();
        // Names come from the recorder, never from outside; still, nothing lands outside the folder.
        if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
            error = "the recording names a file outside its folder: " + recorded.path;
            return false;
        }
        if (!writeWhole(folder / relative, recorded.bytes, error))
            return false;
    }
    return writeWhole(file, recording.scenario, error);
}

}
