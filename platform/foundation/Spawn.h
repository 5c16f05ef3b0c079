#pragma once

// Starting programs of the device. The program is named by its system path
// and started with posix_spawn under the device root, with the argument
// vector given and, unless one is given, no environment at all.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Wait options with the platform's values, as spawnAndWait takes them;
// combined with |.
enum WaitOption : int {
    WaitNone = 0,
    WaitNoHang = 0x01,
    WaitUntraced = 0x02,
    WaitExited = 0x04,
    WaitStopped = 0x08,
    WaitContinued = 0x10,
};

constexpr WaitOption operator|(WaitOption a, WaitOption b)
{
    return WaitOption(static_cast<int>(a) | static_cast<int>(b));
}

// The new process's id, or -1 when it could not be started.
pid_t spawn(const std::string& systemPath, const std::vector<std::string>& argv, const std::optional<std::vector<std::string>>& environment = std::nullopt);

// Starts the program and waits for it with waitpid; answers waitpid's result
// (the process id once it has ended), or -1 when the program could not be
// started, in which case nothing is waited for. `options` are the
// platform's wait options (WaitOption); waiting for an exit is what waitpid
// always does, so WaitExited asks for nothing more.
int spawnAndWait(const std::string& systemPath, const std::vector<std::string>& argv, WaitOption options = WaitNone, int* status = nullptr);

}
