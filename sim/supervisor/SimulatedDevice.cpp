#include "sim/supervisor/SimulatedDevice.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"
#include "sim/scenario/DeviceFiles.h"
#include "sim/supervisor/DeviceFileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {


// The person's data lives under /var/mobile. An image brings what a new
// device starts with there; a file the device has already stays as it is, so
// that what was changed on the device survives its next start.
constexpr const char* userData = "var/mobile";

// How the program files of an image (the files anyone may run: module
// bundles, frameworks, the tweak) arrive in a device.
enum class ProgramFiles { Copied, Shared };

// A program file shared with the image, as a second name of the same file:
// nothing writes one, and a suite of devices then neither copies nor frees
// tens of megabytes for each of them, and their processes map the same pages.
// False when the two cannot share a file (another file system).
bool shareFile(const fs::path& file, const fs::path& target)
{
    std::error_code code;
    fs::path source = fs::canonical(file, code);
    if (code || !fs::is_regular_file(source, code))
        return false;
    if ((fs::status(source, code).permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) == fs::perms::none)
        return false;
    fs::remove(target, code);
    fs::create_hard_link(source, target, code);
    return !code;
}

// Copies a tree over another, but for the files of `keep` (paths relative to
// both); links are followed, so the device holds files of its own (program
// files may be shared with the image, never a link out of the device).
bool copyTree(const fs::path& from, const fs::path& to, const std::set<fs::path>& keep, ProgramFiles programs, std::string& error)
{
    std::error_code code;
    fs::create_directories(to, code);
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::follow_directory_symlink, code);
         !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        fs::path relative = it->path().lexically_relative(from);
        fs::path target = to / relative;
        if (it->is_directory(code)) {
            fs::create_directories(target, code);
            continue;
        }
        if (keep.contains(relative))
            continue;
        if (programs == ProgramFiles::Shared && shareFile(it->path(), target))
            continue;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, code);
    }
    if (code) {
        error = "cannot install " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

// The person's files that the images would replace: those the device has
// already, before anything is installed (a later image still replaces what
// an earlier one of the same start brought).
std::set<fs::path> userFilesToKeep(const fs::path& root, const std::vector<fs::path>& images)
{
    std::set<fs::path> keep;
    std::error_code code;
    for (const auto& image : images) {
        if (!fs::is_directory(image / userData, code))
            continue;
        for (auto it = fs::recursive_directory_iterator(image / userData, fs::directory_options::follow_directory_symlink, code);
             !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
            fs::path relative = it->path().lexically_relative(image);
            std::error_code missing;
            if (fs::is_regular_file(root / relative, missing))
                keep.insert(relative);
        }
    }
    return keep;
}

}

SimulatedDevice::~SimulatedDevice()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (!m_root.empty() && !m_lasting) {
        if (std::getenv("TAVRIN_KEEP_DEVICE")) {
            std::fprintf(stderr, "tavrin-sim: device kept at %s\n", m_root.c_str());
        } else {
            std::error_code code;
            fs::remove_all(m_root, code);
        }
    }
}

bool SimulatedDevice::create(const std::vector<fs::path>& images, const fs::path& restartProgram, std::string& error)
{
    std::error_code code;
    fs::path base = fs::temp_directory_path(code);
    if (code)
        base = "/tmp";
    std::string pattern = (base / "tavrin-device-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot create a device root in " + base.string() + ": " + std::strerror(errno);
        return false;
    }
    m_root = fs::canonical(pattern, code);
    if (code)
        m_root = pattern;
    return install(images, restartProgram, error);
}

bool SimulatedDevice::open(const fs::path& root, const std::vector<fs::path>& images, const fs::path& restartProgram, std::string& error)
{
    std::error_code code;
    fs::create_directories(root, code);
    if (code || !fs::is_directory(root, code)) {
        error = "cannot make the device root " + root.string() + (code ? ": " + code.message() : "");
        return false;
    }
    m_root = fs::canonical(root, code);
    m_lasting = true;
    // A socket left by a device that ended without cleaning up.
    fs::remove(hostPath(supervisorSocketSystemPath), code);
    removeStaleTemporaryFiles(m_root);
    return install(images, restartProgram, error);
}

bool SimulatedDevice::install(const std::vector<fs::path>& images, const fs::path& restartProgram, std::string& error)
{
    std::error_code code;
    std::set<fs::path> keep = userFilesToKeep(m_root, images);
    for (const auto& image : images) {
        // A lasting device's files are the person's to change; a temporary
        // one is the runner's alone.
        if (fs::is_directory(image, code) && !copyTree(image, m_root, keep, m_lasting ? ProgramFiles::Copied : ProgramFiles::Shared, error))
            return false;
    }
    fs::create_directories(hostPath("/var/bin"), code);
    fs::create_directories(hostPath("/var/run"), code);
    // What an earlier session's SpringBoard recorded of its last round
    // belongs to that session.
    fs::remove_all(hostPath(runSystemFolder), code);
    if (fs::exists(restartProgram, code)) {
        fs::copy_file(restartProgram, hostPath(restartProgramSystemPath), fs::copy_options::overwrite_existing, code);
        if (code) {
            error = "cannot install sbreload: " + code.message();
            return false;
        }
    }

    // The restart program's datagrams; a root too deep for a socket address
    // leaves only the request file, which works as well.
    std::string address = hostPath(supervisorSocketSystemPath).string();
    sockaddr_un un {};
    un.sun_family = AF_UNIX;
    if (address.size() < sizeof un.sun_path) {
        std::memcpy(un.sun_path, address.c_str(), address.size() + 1);
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    return true;
}

fs::path SimulatedDevice::hostPath(const std::string& systemPath) const
{
    return m_root / fs::path(systemPath).relative_path();
}

bool SimulatedDevice::writeKey(const std::string& systemPath, const std::string& key, const std::optional<Value>& value, std::string& error)
{
    fs::path path = hostPath(systemPath);
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    Dictionary dictionary = platform::readDictionaryAtHostPath(path.string());
    if (value)
        dictionary[key] = *value;
    else
        dictionary.erase(key);
    // Written whole and renamed into place, so SpringBoard reads the old file
    // or the new one; not flushed to disk, since the device lives only as long
    // as its scenario.
    auto xml = platform::serializePropertyList(Value(std::move(dictionary)));
    int failure = xml ? platform::writeFileAtomically(path.string(), *xml) : EINVAL;
    if (failure != 0) {
        error = "cannot write " + systemPath + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool SimulatedDevice::installFile(const std::string& bytes, const std::string& systemPath, std::string& error, fs::perms mode)
{
    fs::path path = hostPath(systemPath);
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    fs::path folder = fs::canonical(path.parent_path(), code);
    fs::path relative = folder.lexically_relative(fs::canonical(m_root, code));
    if (code || relative.empty() || *relative.begin() == "..") {
        error = "cannot write " + systemPath + ": its folder leads out of the device root";
        return false;
    }
    return writeFileAtomically(folder / path.filename(), bytes, mode, error);
}

bool SimulatedDevice::takeRestartRequest()
{
    bool requested = false;
    if (m_socket >= 0) {
        char buffer[256];
        while (::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
            requested = true;
    }
    std::error_code code;
    if (fs::remove(hostPath(restartRequestSystemPath), code))
        requested = true;
    return requested;
}

}
