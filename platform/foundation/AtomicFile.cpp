/*
 * Replaces a file by writing a hidden temporary sibling and renaming it over the target: split the
 * path, optionally create folders, then mkostemp, mode, bytes, optional fsync, close and rename.
 * On failure the temporary is unlinked and the first errno is returned, or EIO when none was set.
 */
#include "platform/foundation/AtomicFile.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/WriteFault.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    // Loops over partial writes, retries on EINTR and reports a zero-byte write as EIO.
    while (!bytes.empty()) {
        ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(count));
    }
    return true;
}

}

int writeFileAtomically(const std::string& hostPath, std::string_view bytes, const AtomicWrite& options)
{
    std::size_t slash = hostPath.rfind('/');
    // A trailing slash names no file; an empty path lands here too, because npos + 1 wraps to 0.
    if (slash + 1 == hostPath.size())
        return EISDIR;
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    errno = 0;
    if (options.createFolders && !createHostDirectories(folder))
        return errno ? errno : ENOTDIR;

    // "a/b.txt" gives "a/.b.txt.XXXXXX"; in the root, "/.b.txt.XXXXXX".
    std::string temporary = folder + (folder == "/" ? "." : "/.") + name + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    bool ok = ::fchmod(fd, options.mode) == 0 && writeFaultAllowsWrite() && writeAll(fd, bytes)
        && (options.sync == AtomicSync::None || ::fsync(fd) == 0);
    int failure = ok ? 0 : errno;
    // A close failure counts only if nothing failed before it, so the first errno is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok) {
        writeFaultBeforeRename();
        if (::rename(temporary.c_str(), hostPath.c_str()) != 0) {
            ok = false;
            failure = errno;
        }
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failure ? failure : EIO;
    }
    if (options.sync == AtomicSync::FileAndFolder) {
        int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return 0;
}

}
