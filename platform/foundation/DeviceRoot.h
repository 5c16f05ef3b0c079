#pragma once

// The device file system.
//
// Product code names files by the system's absolute paths
// ("/var/jb/vmo/Library/Preferences/…", "/var/bin/sbreload"). The platform
// maps each such path under the root directory of the running device, and
// nothing is read, written or run outside it: a path that is not absolute,
// that climbs above the root with "..", or that passes through a symbolic
// link leading out of the root, is refused.
//
// The root comes from the environment variable TAVRIN_DEVICE_ROOT when the
// process starts; without it there is no device, and every path is refused.
// Set the root before other threads start using it.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

void setDeviceRoot(std::string directory);
const std::string& deviceRoot();

// The host path of a system path, or nullopt when it is refused.
std::optional<std::string> devicePath(std::string_view systemPath);

// Opens a file of the device read-only (flags may add O_NONBLOCK and the
// like, never O_CREAT), refusing it as devicePath would; -1 with errno set
// when it is refused or cannot be opened. Cheaper than devicePath and open.
int openDeviceFile(std::string_view systemPath, int flags);

// The system path of a host path inside the root (the inverse of
// devicePath), or nullopt when the host path lies outside.
std::optional<std::string> systemPathForHostPath(std::string_view hostPath);

// Removes "." and ".." from an absolute path lexically; nullopt when ".."
// would climb above "/" or the path is not absolute.
std::optional<std::string> normalizeSystemPath(std::string_view path);

// Makes a folder of the host file system and the folders above it that are
// missing (mode 0755); true when it exists as a folder afterwards.
bool createHostDirectories(const std::string& hostDirectory);

}
