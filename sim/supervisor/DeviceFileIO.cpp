/*
 * Reads and writes the device's files on the host: a bounded read of one regular file, an atomic
 * write through the platform helper, and a sweep that deletes files whose names look temporary.
 * The reader and writer report failure as false plus an error text, while the sweep ignores
 * errors.
 */
#include "sim/supervisor/DeviceFileIO.h"

#include "platform/foundation/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

bool isTemporaryName(const std::string& name)
{
    // Two shapes count. One is a name ending in .writing with something before it. The other is at
    // least nine characters, starting with a dot, with a dot seven from the end followed by six
    // letters or digits, such as .prefs.a1B2c3.
    static constexpr std::string_view writing = ".writing";
    if (name.size() > writing.size() && name.compare(name.size() - writing.size(), writing.size(), writing) == 0)
        return true;
    // mkstemp's six letters after ".NAME.".
    constexpr std::size_t random = 6;
    if (name.size() < random + 3 || name[0] != '.' || name[name.size() - random - 1] != '.')
        return false;
    for (std::size_t i = name.size() - random; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

}

bool readInputFile(const fs::path& path, std::string& bytes, std::string& error)
{
    // Not blocking: opening a FIFO must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file: " + path.string() : "cannot read '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A FIFO, device or directory opened above is refused here, before any read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot read '" + path.string() + "': not a regular file";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = "cannot read '" + path.string() + "': " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (count == 0)
            break;
        bytes.append(buffer, std::size_t(count));
        // The cap is checked after each append, so reading stops within one buffer of passing
        // maximumInputBytes; on failure `bytes` may hold part of the file.
        if (bytes.size() > maximumInputBytes) {
            ::close(fd);
            error = "cannot read '" + path.string() + "': larger than " + std::to_string(maximumInputBytes >> 20) + " MB";
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool writeFileAtomically(const fs::path& path, const std::string& bytes, fs::perms mode, std::string& error)
{
    // A nonzero answer is treated as an errno value and given to strerror.
    int failure = platform::writeFileAtomically(path.string(), bytes, { static_cast<mode_t>(mode), platform::AtomicSync::None, true });
    if (failure != 0) {
        error = "cannot write '" + path.string() + "': " + std::strerror(failure);
        return false;
    }
    return true;
}

void removeStaleTemporaryFiles(const fs::path& folder)
{
    std::error_code code;
    // An error opening or advancing the iterator ends the sweep silently, and a per-entry error
    // only skips that entry; the symlink check is needed because is_regular_file follows links.
    for (auto it = fs::recursive_directory_iterator(folder, code); !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        std::error_code entryCode;
        if (it->is_regular_file(entryCode) && !it->is_symlink(entryCode) && isTemporaryName(it->path().filename().string()))
            fs::remove(it->path(), entryCode);
    }
}

}
