#pragma once

// A device's file system as its supervisor keeps it: a fresh temporary root
// with the built product installed (a copy of the build's device image, so
// that nothing in the device links out of it; a temporary device shares the
// image's program files, which nothing writes, as second names of the same
// files where the two are on one file system), the restart program at
// /var/bin/sbreload, and the supervisor's socket at /var/run/supervisor.sock
// on which that program asks for a restart. The root is removed when the
// device goes away, unless TAVRIN_KEEP_DEVICE is set.

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class SimulatedDevice {
public:
    SimulatedDevice() = default;
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Creates the root and installs the images (in order, a later one over
    // an earlier) and the restart program; an image folder that does not
    // exist installs nothing.
    bool create(const std::vector<std::filesystem::path>& images, const std::filesystem::path& restartProgram, std::string& error);
    // Opens a lasting device at a root of the caller's (made when missing),
    // and installs the images and the restart program over what it holds,
    // so the device runs the product as built while its files (settings
    // among them) stay; what writers cut short left behind is removed. The
    // root is never removed.
    bool open(const std::filesystem::path& root, const std::vector<std::filesystem::path>& images, const std::filesystem::path& restartProgram,
        std::string& error);

    const std::filesystem::path& root() const { return m_root; }
    // The host path of a system path ("/var/jb/...").
    std::filesystem::path hostPath(const std::string& systemPath) const;

    // Sets (or, with nullopt, removes) one key of a property-list file of the
    // device, creating the file and its folders when needed.
    bool writeKey(const std::string& systemPath, const std::string& key, const std::optional<Value>& value, std::string& error);
    // Writes bytes as the file at a system path, replacing what stands there
    // at once (DeviceFileIO.h); refused when the file's folder leads out of
    // the root through a link.
    bool installFile(const std::string& bytes, const std::string& systemPath, std::string& error,
        std::filesystem::perms mode = defaultFileMode);

    static constexpr std::filesystem::perms defaultFileMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
        | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

    // True once for each restart request made since the last call.
    bool takeRestartRequest();

private:
    bool install(const std::vector<std::filesystem::path>& images, const std::filesystem::path& restartProgram, std::string& error);

    std::filesystem::path m_root;
    bool m_lasting { false };
    int m_socket { -1 };
};

}
