/*
 * Ties a device root folder to one running device. acquire checks or creates the folder, makes it
 * private to its owner, and holds an exclusive flock on the lock file for the object's lifetime.
 * publish then writes the note, one JSON line of pid, port and token, and the destructor removes
 * it before closing the lock. running, called from another process, counts a device as running
 * only when the lock is held and the note gives a port and a token.
 */
#include "sim/live/DeviceRootLock.h"

#include "sim/supervisor/DeviceFileIO.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

// The root and its files are readable only by their owner (0700 and 0600).
constexpr fs::perms privateFolder = fs::perms::owner_all;
constexpr mode_t privateFile = 0600;
// The note is a line of JSON; anything larger is not one.
constexpr std::streamsize maximumNote = 4096;

nlohmann::json readNote(const fs::path& root)
{
    // O_NOFOLLOW refuses a symbolic link in place of the note, and O_NONBLOCK keeps a FIFO put
    // there from blocking the open.
    int fd = ::open((root / DeviceRootLock::noteName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return nlohmann::json();
    struct stat info {};
    std::string text;
    // Only a regular file of at most 4096 bytes is read, in a single read call; anything else
    // leaves the text empty.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maximumNote) {
        text.resize(std::size_t(maximumNote));
        ssize_t count = ::read(fd, text.data(), text.size());
        text.resize(count > 0 ? std::size_t(count) : 0);
    }
    ::close(fd);
    // Empty or broken text yields a discarded value instead of throwing, which every caller
    // rejects through is_object.
    return nlohmann::json::parse(text, nullptr, false);
}

// Reads the pid of the device that holds the lock, for the message.
std::string holderOf(const fs::path& root)
{
    auto note = readNote(root);
    if (note.is_object() && note.contains("pid") && note["pid"].is_number_integer())
        return " (process " + std::to_string(note["pid"].get<long long>()) + ")";
    return "";
}

}

// The note is removed before the descriptor is closed, so the note never outlives the lock.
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
        // An existing folder is accepted only when it is empty or already carries the marker.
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
    // replace sets exactly owner read, write and execute, also narrowing a folder that already
    // existed with wider rights.
    fs::permissions(m_root, privateFolder, fs::perm_options::replace, code);
    if (code) {
        error = "cannot make the device root " + m_root.string() + " private to its owner: " + code.message();
        return false;
    }
    int fd = ::open((m_root / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, privateFile);
    // fchmod also narrows a lock file that already existed with wider rights.
    if (fd < 0 || ::fchmod(fd, privateFile) != 0) {
        error = "cannot lock " + (m_root / lockName).string() + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other device to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error = "another device is running on " + m_root.string() + holderOf(m_root)
            + "; stop it first, or choose another root with --root DIR";
        return false;
    }
    m_fd = fd;

    bool marked = fs::exists(m_root / markerName, code);
    if (reset && marked) {
        // Reset empties a marked root of everything but the marker and the lock file; removal
        // errors are not reported.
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
    // created is true for a root that had no marker and for one just reset.
    created = !marked || reset;
    return true;
}

bool DeviceRootLock::publish(int port, const std::string& token, std::string& error)
{
    fs::path note = m_root / noteName;
    // For example {"pid":1234,"port":7470,"token":"..."} followed by a newline; readNote reads at
    // most 4096 bytes of it.
    std::string text = nlohmann::json { { "pid", ::getpid() }, { "port", port }, { "token", token } }.dump() + "\n";
    return writeFileAtomically(note, text, fs::perms(privateFile), error);
}

std::optional<DeviceRootLock::RunningDevice> DeviceRootLock::running(const fs::path& root, std::string& error)
{
    std::string notRunning = "no device is running on " + root.string() + " (start one with scripts/run, or name its root with --root DIR)";
    // EACCES on this open means the lock file exists but belongs to another user.
    int fd = ::open((root / lockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno == EACCES ? "the device on " + root.string() + " belongs to another user; only its owner can drive it" : notRunning;
        return std::nullopt;
    }
    // Whoever can take the lock finds nobody holding it.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    auto note = readNote(root);
    // A held lock without a valid note also counts as not running, as while the device is still
    // starting.
    if (!held || !note.is_object() || !note.contains("port") || !note["port"].is_number_integer() || !note.contains("token")
        || !note["token"].is_string()) {
        error = notRunning;
        return std::nullopt;
    }
    return RunningDevice { note["port"].get<int>(), note["token"].get<std::string>() };
}

}
