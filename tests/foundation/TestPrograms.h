#pragma once

// Installs the foundation tests' stand-in programs into a temporary device.

#include "support/TemporaryDeviceRoot.h"

#include <filesystem>
#include <string_view>

namespace tavrin::test {

// Copies the helper program to a system path of the device.
inline void installHelper(const TemporaryDeviceRoot& device, std::string_view systemPath)
{
    std::filesystem::path path = device.hostPath(systemPath);
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(TEST_HELPER_PROGRAM, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
}

}
