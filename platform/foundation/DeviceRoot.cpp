/*
 * Maps absolute system paths to host paths under a device root, refusing paths that climb above
 * "/" or pass through a link that leaves the root. The root is read once from the environment and
 * kept lexically normalized, with its link-resolved form and an opened descriptor found lazily and
 * dropped when the root is set. openDeviceFile() tries a kernel-confined openat2 relative to that
 * descriptor and falls back to devicePath(), which walks the path and checks each existing link.
 * systemPathForHostPath() inverts the mapping lexically.
 */
#include "DeviceRoot.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A descriptor of the root folder, shared by the readers that use it.
struct RootDescriptor {
    int fd { -1 };
    ~RootDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

struct Root {
    std::string path;
    // The root with every symbolic link resolved; found on first use
    // because the folder may be created after the root is set.
    std::string resolved;
    // Shared so an opener still using the descriptor keeps it open after setDeviceRoot() drops it.
    std::shared_ptr<RootDescriptor> descriptor;
    std::mutex mutex;
};

std::string absoluteLexical(std::string directory)
{
    if (directory.empty())
        return directory;
    // When getcwd fails the path stays relative, normalization refuses it, and the root is empty:
    // no device.
    if (directory[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            directory = std::string(cwd) + "/" + directory;
    }
    auto normalized = normalizeSystemPath(directory);
    if (!normalized)
        return {};
    return *normalized == "/" ? std::string("/") : *normalized;
}

Root& root()
{
    static Root* const s_root = [] {
        auto* root = new Root;
        if (const char* env = getenv("TAVRIN_DEVICE_ROOT"))
            root->path = absoluteLexical(env);
        return root;
    }();
    return *s_root;
}

std::string resolvedRoot()
{
    Root& r = root();
    std::lock_guard lock(r.mutex);
    // A failed realpath leaves it empty, so a later call tries again once the folder exists.
    if (r.resolved.empty() && !r.path.empty()) {
        if (char* real = realpath(r.path.c_str(), nullptr)) {
            r.resolved = real;
            free(real);
        }
    }
    return r.resolved;
}

bool isInside(const std::string& path, const std::string& directory)
{
    if (directory == "/")
        return true;
    // Compares whole components: "/a/b/c" is inside "/a/b", "/a/bc" is not.
    return path == directory || (path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 && path[directory.size()] == '/');
}

}

void setDeviceRoot(std::string directory)
{
    Root& r = root();
    std::lock_guard lock(r.mutex);
    r.path = absoluteLexical(std::move(directory));
    r.resolved.clear();
    r.descriptor = nullptr;
}

const std::string& deviceRoot()
{
    return root().path;
}

std::optional<std::string> normalizeSystemPath(std::string_view path)
{
    if (path.empty() || path[0] != '/')
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t i = 0;
    // Example: "/a/./b/../c//" gives parts "a", "c" and the result "/a/c".
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // ".." at the top is refused rather than kept at "/".
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (auto part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? std::string("/") : result;
}

std::optional<std::string> devicePath(std::string_view systemPath)
{
    const std::string& base = deviceRoot();
    if (base.empty())
        return std::nullopt;
    auto normalized = normalizeSystemPath(systemPath);
    if (!normalized)
        return std::nullopt;
    // Example: root "/srv/dev" and "/var/x" give "/srv/dev/var/x"; "/" gives the root itself.
    std::string host = base == "/" ? *normalized : (*normalized == "/" ? base : base + *normalized);

    // Walk the existing part of the path; a link on the way must stay inside.
    std::string resolved;
    // Starts after the root, so the root's own links are not judged; the walk stops at the first
    // missing component, below which nothing can be a link yet.
    for (size_t i = base.size(); i < host.size();) {
        size_t end = host.find('/', i + 1);
        if (end == std::string::npos)
            end = host.size();
        std::string prefix = host.substr(0, end);
        i = end;
        struct stat info;
        if (lstat(prefix.c_str(), &info) != 0)
            break;
        if (!S_ISLNK(info.st_mode))
            continue;
        if (resolved.empty())
            resolved = resolvedRoot();
        // realpath resolves the whole chain up to this prefix; a link to another place inside the
        // root is accepted.
        char* target = realpath(prefix.c_str(), nullptr);
        if (!target)
            return std::nullopt;
        // When the root cannot be resolved, every link is refused.
        bool inside = !resolved.empty() && isInside(target, resolved);
        free(target);
        if (!inside)
            return std::nullopt;
    }
    return host;
}

int openDeviceFile(std::string_view systemPath, int flags)
{
    // Creation flags are removed so this never makes a file.
    flags &= ~(O_CREAT | O_TMPFILE);
    auto normalized = normalizeSystemPath(systemPath);
    if (!normalized) {
        errno = EINVAL;
        return -1;
    }
    std::shared_ptr<RootDescriptor> descriptor;
    {
        Root& r = root();
        std::lock_guard lock(r.mutex);
        if (r.path.empty()) {
            errno = ENOENT;
            return -1;
        }
        if (!r.descriptor) {
            auto fresh = std::make_shared<RootDescriptor>();
            fresh->fd = open(r.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            // A failed open leaves the descriptor unset, so the next call tries again.
            if (fresh->fd >= 0)
                r.descriptor = fresh;
        }
        descriptor = r.descriptor;
    }
    // The root itself goes through the fallback because openat2 has no relative path for it.
    if (descriptor && *normalized != "/") {
        // The kernel resolves the path without leaving the root; a link that
        // would leave it, or points by absolute path, is judged the slow way.
        open_how how {};
        how.flags = uint64_t(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        // Skipping the leading slash makes the path relative to the root descriptor.
        int fd = int(syscall(SYS_openat2, descriptor->fd, normalized->c_str() + 1, &how, sizeof how));
        // EXDEV comes from a resolution leaving the root, ENOSYS or EPERM from openat2 being
        // unavailable; those retry through devicePath, which accepts absolute links that land
        // inside. Other results are returned as they are.
        if (fd >= 0 || (errno != EXDEV && errno != ENOSYS && errno != EPERM))
            return fd;
    }
    auto hostPath = devicePath(*normalized);
    if (!hostPath) {
        errno = EACCES;
        return -1;
    }
    return open(hostPath->c_str(), flags | O_CLOEXEC);
}

std::optional<std::string> systemPathForHostPath(std::string_view hostPath)
{
    const std::string& base = deviceRoot();
    if (base.empty() || hostPath.empty() || hostPath[0] != '/')
        return std::nullopt;
    auto normalized = normalizeSystemPath(hostPath);
    if (!normalized || !isInside(*normalized, base))
        return std::nullopt;
    if (base == "/")
        return *normalized;
    std::string rest = normalized->substr(base.size());
    // Example: root "/srv/dev" and host "/srv/dev/var/x" give "/var/x"; the root itself gives "/".
    return rest.empty() ? std::string("/") : rest;
}

bool createHostDirectories(const std::string& directory)
{
    struct stat info;
    // An existing path answers by its type, so an existing file of the same name gives false.
    if (stat(directory.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    size_t slash = directory.rfind('/');
    if (slash != std::string::npos && slash > 0 && !createHostDirectories(directory.substr(0, slash)))
        return false;
    // EEXIST counts as success, covering a folder made by someone else between the stat and mkdir.
    return mkdir(directory.c_str(), 0755) == 0 || errno == EEXIST;
}

}
