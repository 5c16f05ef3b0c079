#pragma once

// The SpringBoard process of a device, as its supervisor sees it: started
// with fork and exec, spoken to over a socket pair (ControlServer.h), killed
// and waited for. Requests are synchronous; a process that dies or stops
// answering is reported as an error, never waited for forever.

#include "platform/foundation/LineChannel.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim {

class SpringBoardProcess {
public:
    SpringBoardProcess() = default;
    ~SpringBoardProcess();
    SpringBoardProcess(const SpringBoardProcess&) = delete;
    SpringBoardProcess& operator=(const SpringBoardProcess&) = delete;

    // Starts the program with the arguments (the control descriptor is
    // added) and waits for its first answer, given once it has booted. With
    // `eventsChannel`, a second channel is made for what the process sends
    // unasked (--events-fd); the callback gets its end (and closes it) before
    // the wait, since the process may send on it while it boots; pid() is the
    // new process's by then.
    bool start(const std::string& program, std::vector<std::string> arguments, std::vector<std::string> environment, std::string& error,
        const std::function<void(int fd)>& eventsChannel = {});
    bool isRunning() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Reaps the process if it has exited, without waiting; true with a
    // description of its end when it has.
    bool reapIfExited(std::string& description);

    // Sends one request and waits for its response; false with a message
    // when the process is gone or silent past the timeout.
    bool request(const nlohmann::json& request, nlohmann::json& response, std::string& error);

    // Kills the process at once and reaps it.
    void kill();
    // Asks the process to quit and reaps it, killing it after
    // quitTimeoutSeconds; false with a description when, having answered, it
    // ended otherwise than with status 0 (as when a sanitizer found leaks at
    // its end). One already gone or unable to answer is killed, as by kill().
    bool quit(std::string& failure);

    // Real seconds to wait for one answer.
    static constexpr int responseTimeoutSeconds = 300;
    // The wait in force: TAVRIN_DEVICE_TIMEOUT (whole seconds, from 1 to
    // responseTimeoutSeconds) shortens it, so that a hung device can be shown
    // without waiting minutes.
    static int responseTimeout();
    // Real seconds a process asked to quit has to end.
    static constexpr int quitTimeoutSeconds = 30;

private:
    bool readLine(std::string& line, std::string& error);
    std::string describeExit();

    pid_t m_pid { -1 };
    int m_fd { -1 };
    platform::LineChannel m_channel { -1 };
};

}
