#pragma once

// The claim of a running device on its root folder, so that two devices never
// share one: an exclusive lock on <root>/.tavrin-lock, held for the life of
// the process (the system drops it when the process ends, however it ends),
// and a note of the running device, <root>/.tavrin-running.json
// ({"pid":N,"port":P,"token":T}), that `tavrin-sim ctl` reads to find it and
// to prove that it may drive it.
//
// The root is the owner's alone (mode 0700), and so are the lock and the
// note (0600): nobody else can hold the lock to keep the device from
// starting, nor read the token.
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
    bool publish(int port, const std::string& token, std::string& error);

    struct RunningDevice {
        int port { 0 };
        std::string token;
    };
    // The device running on a root, or nullopt with a message.
    static std::optional<RunningDevice> running(const std::filesystem::path& root, std::string& error);

    static constexpr const char* markerName = ".tavrin-device";
    static constexpr const char* lockName = ".tavrin-lock";
    static constexpr const char* noteName = ".tavrin-running.json";

private:
    std::filesystem::path m_root;
    int m_fd { -1 };
};

}
