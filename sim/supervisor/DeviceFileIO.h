#pragma once

// Reading the files a scenario names, and writing the device's files.
//
// A file that a command reads (a calendar, a settings or weather file) must
// be a regular file of at most maximumInputBytes: a FIFO, a device such as
// /dev/zero or a huge file is a clear error rather than a process that
// blocks or runs out of memory. A file of the device is written whole beside
// its place and renamed over it, so that a full disk leaves the old file as
// it was and SpringBoard reads either the old one or the new one.

#include <filesystem>
#include <string>

namespace sim {

inline constexpr std::size_t maximumInputBytes = std::size_t(16) << 20;

// False with a message that names the path.
bool readInputFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes the bytes with the mode through a temporary file of the same folder
// (".NAME.XXXXXX"), made with the folders above it: the platform's atomic
// writer (platform/foundation/AtomicFile.h), not flushed to disk, since a
// simulated device's files need not outlive the machine. The rename replaces
// what stands at the path, a symbolic link included: nothing is written
// through a link. False with a message, the old file untouched.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::filesystem::perms mode, std::string& error);

// Removes the temporary files that writers which were cut short left under
// a folder: "NAME.writing" and ".NAME.XXXXXX". Links are not followed.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

}
