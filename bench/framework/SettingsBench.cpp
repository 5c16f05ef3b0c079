// A settings read loads the whole file every time; this measures it against
// the least any reader could do: read the same bytes and parse them with
// libplist. Both run on a typical 30-key file in one temporary device.

#include "framework/TavrinSettings.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/PropertyList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

namespace {

// A device with the settings a user who has been through the pane would have.
class Device {
public:
    Device()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        platform::setDeviceRoot(m_root);
        Dictionary settings;
        int index = 0;
        for (const auto& row : tavrin::settingsTable) {
            if (index++ == 30)
                break;
            switch (row.type) {
            case tavrin::SettingType::Boolean:
                settings[std::string(row.key)] = index % 2 == 0;
                break;
            case tavrin::SettingType::Integer:
                settings[std::string(row.key)] = index % 3;
                break;
            case tavrin::SettingType::Real:
                settings[std::string(row.key)] = 12.5 + index;
                break;
            case tavrin::SettingType::String:
                settings[std::string(row.key)] = row.key == tavrin::key::textColor ? "#FFCC00" : "EEE d MMM";
                break;
            }
        }
        platform::writeDictionary(tavrin::settingsPath, settings);
        m_file = *platform::devicePath(tavrin::settingsPath);
    }
    ~Device() { std::filesystem::remove_all(m_root); }

    const std::string& file() const { return m_file; }

private:
    std::string m_root;
    std::string m_file;
};

Device& device()
{
    static Device instance;
    return instance;
}

void settingsRead(benchmark::State& state)
{
    device();
    for (auto _ : state)
        benchmark::DoNotOptimize(tavrin::readInt(tavrin::key::pillPosition));
}
BENCHMARK(settingsRead);

void bytesAndLibplist(benchmark::State& state)
{
    const std::string& file = device().file();
    std::string bytes;
    for (auto _ : state) {
        int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        bytes.resize(size_t(lseek(fd, 0, SEEK_END)));
        pread(fd, bytes.data(), bytes.size(), 0);
        close(fd);
        plist_t root = nullptr;
        plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
        uint64_t position = 0;
        if (plist_t item = plist_dict_get_item(root, "pillPosition"))
            plist_get_uint_val(item, &position);
        benchmark::DoNotOptimize(position);
        plist_free(root);
    }
}
BENCHMARK(bytesAndLibplist);

}

// Where a settings read spends its time beyond the direct parse: mapping the
// path under the device root, and parsing with the platform's checks and
// conversion into values.
namespace {

std::string fileBytes()
{
    std::FILE* f = std::fopen(device().file().c_str(), "rb");
    std::string bytes(1 << 16, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

void partDevicePath(benchmark::State& state)
{
    device();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::devicePath(tavrin::settingsPath));
}
BENCHMARK(partDevicePath);

void partPlatformParse(benchmark::State& state)
{
    std::string bytes = fileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::parsePropertyList(bytes.data(), bytes.size()));
}
BENCHMARK(partPlatformParse);

void partLibplistParse(benchmark::State& state)
{
    std::string bytes = fileBytes();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
}
BENCHMARK(partLibplistParse);

}
