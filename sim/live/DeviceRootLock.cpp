#include "sim/live/DeviceRootLock.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

// Reads the pid of the device that holds the lock, for the message.
std::string holderOf(const fs::path& root)
{
    std::ifstream file(root / DeviceRootLock::noteName);
    auto note = nlohmann::json::parse(file, nullptr, false);
    if (note.is_object() && note.contains("pid") && note["pid"].is_number_integer())
        return " (process " + std::to_string(note["pid"].get<long long>()) + ")";
    return "";
}

}

DeviceRootLock::~DeviceRootLock()
{
    if (m_fd >= 0) {
        std::error_code code;
        fs::remove(m_root / noteName, code);
        ::close(m_fd);
    }
}

bool DeviceRootLock::acquire(const fs::path& root, bool reset, bool& created, std::string& error)
{
    std::error_code code;
    created = false;
    if (fs::exists(root, code)) {
        if (!fs::is_directory(root, code)) {
            error = root.string() + " is not a folder";
            return false;
        }
        if (!fs::exists(root / markerName, code) && !fs::is_empty(root, code)) {
            error = root.string() + " holds files but is not a device root (no " + markerName + "); choose a new or empty folder";
            return false;
        }
    }
    fs::create_directories(root, code);
    if (code) {
        error = "cannot make the device root " + root.string() + ": " + code.message();
        return false;
    }
    m_root = fs::canonical(root, code);
    int fd = ::open((m_root / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot lock " + (m_root / lockName).string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error = "another device is running on " + m_root.string() + holderOf(m_root)
            + "; stop it first, or choose another root with --root DIR";
        return false;
    }
    m_fd = fd;

    bool marked = fs::exists(m_root / markerName, code);
    if (reset && marked) {
        for (const auto& entry : fs::directory_iterator(m_root, code)) {
            auto name = entry.path().filename();
            if (name != markerName && name != lockName)
                fs::remove_all(entry.path(), code);
        }
    }
    if (!marked) {
        std::ofstream marker(m_root / markerName);
        marker << "A simulated Tavrin device; tavrin-sim run --root " << m_root.string() << " starts it.\n";
        if (!marker.flush()) {
            error = "cannot write " + (m_root / markerName).string();
            return false;
        }
    }
    created = !marked || reset;
    return true;
}

bool DeviceRootLock::publish(int port, std::string& error)
{
    fs::path note = m_root / noteName;
    fs::path temporary = note;
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json { { "pid", ::getpid() }, { "port", port } }.dump() << "\n";
        if (!out.flush()) {
            error = "cannot write " + note.string();
            return false;
        }
    }
    std::error_code code;
    fs::rename(temporary, note, code);
    if (code) {
        error = "cannot write " + note.string() + ": " + code.message();
        return false;
    }
    return true;
}

std::optional<int> DeviceRootLock::runningPort(const fs::path& root, std::string& error)
{
    std::string notRunning = "no device is running on " + root.string() + " (start one with scripts/run, or name its root with --root DIR)";
    int fd = ::open((root / lockName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = notRunning;
        return std::nullopt;
    }
    // Whoever can take the lock finds nobody holding it.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    std::ifstream file(root / noteName);
    auto note = nlohmann::json::parse(file, nullptr, false);
    if (!held || !note.is_object() || !note.contains("port") || !note["port"].is_number_integer()) {
        error = notRunning;
        return std::nullopt;
    }
    return note["port"].get<int>();
}

}
