/*
 * Starts device programs by mapping their system path to a host path and calling posix_spawn, and
 * can wait on them with waitpid. cStrings builds the null-terminated pointer arrays posix_spawn
 * takes, and hostWaitOptions turns WaitOption bits into host waitpid flags.
 */
#include "Spawn.h"

#include "DeviceRoot.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

namespace platform {

namespace {

// The pointers borrow from the given strings and stay valid only while those strings live
// unchanged; the trailing nullptr ends the array as posix_spawn expects.
std::vector<char*> cStrings(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (const auto& string : strings)
        result.push_back(const_cast<char*>(string.c_str()));
    result.push_back(nullptr);
    return result;
}

// WaitUntraced and WaitStopped both map to WUNTRACED and WaitExited maps to nothing, so
// WaitNoHang|WaitStopped (0x09) becomes WNOHANG|WUNTRACED.
int hostWaitOptions(int options)
{
    int result = 0;
    if (options & WaitNoHang)
        result |= WNOHANG;
    if (options & (WaitUntraced | WaitStopped))
        result |= WUNTRACED;
    if (options & WaitContinued)
        result |= WCONTINUED;
    return result;
}

}

pid_t spawn(const std::string& systemPath, const std::vector<std::string>& argv, const std::optional<std::vector<std::string>>& environment)
{
    auto hostPath = devicePath(systemPath);
    // A path the device root refuses fails with -1 before anything is started.
    if (!hostPath)
        return -1;
    std::vector<char*> arguments = cStrings(argv);
    std::vector<char*> variables = cStrings(environment.value_or(std::vector<std::string> {}));
    pid_t pid = -1;
    // posix_spawn answers an error number rather than -1, so any nonzero result is a failure.
    if (posix_spawn(&pid, hostPath->c_str(), nullptr, nullptr, arguments.data(), variables.data()) != 0)
        return -1;
    return pid;
}

int spawnAndWait(const std::string& systemPath, const std::vector<std::string>& argv, WaitOption options, int* status)
{
    pid_t pid = spawn(systemPath, argv);
    if (pid < 0)
        return -1;
    int localStatus = 0;
    int result;
    // waitpid is retried when a signal interrupts it; with WaitNoHang and the child still running
    // it answers 0 and the status stays 0.
    do {
        result = waitpid(pid, &localStatus, hostWaitOptions(options));
    } while (result < 0 && errno == EINTR);
    if (status)
        *status = localStatus;
    return result;
}

}
