// sbreload: asks the device to restart SpringBoard, and returns at once.
//
// The program lives in the device at /var/bin/sbreload, so the device root is
// three folders above it. The request is a datagram to the device
// supervisor's socket, /var/run/supervisor.sock; when that socket cannot be
// reached, the request is left as the file /var/run/sbreload.request, which
// the supervisor also looks for.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::filesystem::path deviceRoot()
{
    if (const char* root = std::getenv("TAVRIN_DEVICE_ROOT"); root && *root)
        return root;
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    auto bin = executable.parent_path();
    if (bin.filename() != "bin" || bin.parent_path().filename() != "var")
        return {};
    return bin.parent_path().parent_path();
}

bool sendDatagram(const std::filesystem::path& socketPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = socketPath.string();
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    static const char message[] = "restart com.apple.springboard\n";
    ssize_t sent = ::sendto(fd, message, sizeof message - 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
    return sent == static_cast<ssize_t>(sizeof message - 1);
}

bool leaveRequestFile(const std::filesystem::path& requestPath)
{
    int fd = ::open(requestPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

}

int main()
{
    auto root = deviceRoot();
    if (root.empty()) {
        std::fprintf(stderr, "sbreload: not inside a device (expected at <device>/var/bin/sbreload)\n");
        return 1;
    }
    auto run = root / "var" / "run";
    if (sendDatagram(run / "supervisor.sock") || leaveRequestFile(run / "sbreload.request"))
        return 0;
    std::fprintf(stderr, "sbreload: cannot reach the device supervisor: %s\n", std::strerror(errno));
    return 1;
}
