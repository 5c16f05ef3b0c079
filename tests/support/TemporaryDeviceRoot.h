#pragma once

// A fresh device root in a temporary folder for one test, made the running
// device's root while it lives and removed with everything in it afterwards.

#include "platform/foundation/DeviceRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavrin::test {

class TemporaryDeviceRoot {
public:
    TemporaryDeviceRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-device-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary device root");
        m_root = pattern;
        platform::setDeviceRoot(m_root);
    }
    ~TemporaryDeviceRoot()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
    TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

    const std::string& root() const { return m_root; }

    // The host path of a system path ("/var/bin/sbreload"), whether or not it exists.
    std::string hostPath(std::string_view systemPath) const { return m_root + std::string(systemPath); }

    // Writes a file at a system path, making its folders.
    void writeFile(std::string_view systemPath, std::string_view bytes) const
    {
        std::filesystem::path path = hostPath(systemPath);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string readFile(std::string_view systemPath) const
    {
        std::ifstream in(hostPath(systemPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_root;
};

}
