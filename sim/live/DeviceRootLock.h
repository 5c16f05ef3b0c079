#pragma once

// The claim of a running device on its root folder, so that two devices never
// share one: an exclusive lock on <root>/.tavrin-lock, held for the life of
// the process (the system drops it when the process ends, however it ends),
// and a note of the running device, <root>/.tavrin-running.json
// ({"pid":N,"port":P}), that `tavrin-sim ctl` reads to find it.
//
// A root is recognised by its marker file <root>/.tavrin-device: a folder that
// exists, holds something and has no marker is not taken (nor, above all,
// emptied by --reset).

#include <filesystem>
#include <optional>
#include <string>

namespace sim {

class DeviceRootLock {
public:
    DeviceRootLock() = default;
    ~DeviceRootLock();
    DeviceRootLock(const DeviceRootLock&) = delete;
    DeviceRootLock& operator=(const DeviceRootLock&) = delete;

    // Makes the root when missing and claims it; false with a message when it
    // is not a device root or another device runs on it. `created` tells
    // whether the root was new (or emptied by `reset`).
    bool acquire(const std::filesystem::path& root, bool reset, bool& created, std::string& error);
    // Writes the note of the running device.
    bool publish(int port, std::string& error);

    // The port of the device running on a root, or nullopt with a message.
    static std::optional<int> runningPort(const std::filesystem::path& root, std::string& error);

    static constexpr const char* markerName = ".tavrin-device";
    static constexpr const char* lockName = ".tavrin-lock";
    static constexpr const char* noteName = ".tavrin-running.json";

private:
    std::filesystem::path m_root;
    int m_fd { -1 };
};

}
