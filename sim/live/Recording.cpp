#include "sim/live/Recording.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

bool decode(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            const char* at = c ? std::strchr(alphabet, c) : nullptr;
            // Padding only at the very end, and at most two.
            if (c == '=' && i + 4 == text.size() && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                ++padding;
                group <<= 6;
                continue;
            }
            if (!at || padding)
                return false;
            group = (group << 6) | std::uint32_t(at - alphabet);
        }
        bytes += char((group >> 16) & 0xFF);
        if (padding < 2)
            bytes += char((group >> 8) & 0xFF);
        if (padding < 1)
            bytes += char(group & 0xFF);
    }
    return true;
}

// A file's path within the recording's folder, or an empty path when it would lie elsewhere.
fs::path inside(const std::string& path)
{
    fs::path relative = fs::path(path).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == ".." || relative.filename().empty())
        return {};
    return relative;
}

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

nlohmann::json recordingJson(const Recording& recording)
{
    nlohmann::json files = nlohmann::json::array();
    for (const auto& file : recording.files)
        files.push_back({ { "path", file.path }, { "base64", encode(file.bytes) } });
    return { { "scenario", recording.scenario }, { "files", std::move(files) } };
}

bool recordingFromJson(const nlohmann::json& answer, Recording& recording, std::string& error)
{
    error = "the device's recording is malformed";
    if (!answer.is_object() || !answer.contains("scenario") || !answer["scenario"].is_string())
        return false;
    recording.scenario = answer["scenario"].get<std::string>();
    recording.files.clear();
    const auto& files = answer.value("files", nlohmann::json::array());
    if (!files.is_array())
        return false;
    for (const auto& file : files) {
        RecordedFile recorded;
        if (!file.is_object() || !file.contains("path") || !file["path"].is_string() || !file.contains("base64") || !file["base64"].is_string()
            || inside(file["path"].get<std::string>()).empty() || !decode(file["base64"].get<std::string>(), recorded.bytes))
            return false;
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
        if (!writeWhole(folder / relative, recorded.bytes, error))
            return false;
    }
    return writeWhole(file, recording.scenario, error);
}

}
