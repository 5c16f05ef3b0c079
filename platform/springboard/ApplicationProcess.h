#pragma once

// An application running in a process of its own, as SpringBoard launches
// it: the device's application program is started with the application's
// bundle identifier and the device's description, and speaks one line at a
// time over a socket pair.
//
//   application -> SpringBoard, once its first frame is committed:
//       "ready STYLE"   (the style its own status bar asked for)
//   SpringBoard -> application:
//       "state"  -> one line of JSON describing the application
//       "quit"   -> the application ends
//
// A process that dies, or that stays silent past the timeout, is reported as
// gone; it is never waited for forever.

#include "platform/foundation/LineChannel.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct ApplicationLaunch {
    std::string program;
    std::string bundleIdentifier;
    // The arguments that describe the device (root, OS, screen, clock).
    std::vector<std::string> deviceArguments;
};

class ApplicationProcess {
public:
    ApplicationProcess() = default;
    ~ApplicationProcess();
    ApplicationProcess(const ApplicationProcess&) = delete;
    ApplicationProcess& operator=(const ApplicationProcess&) = delete;

    // Starts the program and waits until the application is ready; false
    // (with nothing left running) when it could not start or died first.
    bool launch(const ApplicationLaunch&, std::string& error);

    bool isRunning();
    const std::string& bundleIdentifier() const { return m_bundleIdentifier; }
    // The style the application's status bar asked for at launch.
    long statusBarStyle() const { return m_statusBarStyle; }

    // Sends one request line and answers the response line; nullopt when
    // the process is gone (it is then reaped).
    std::optional<std::string> request(const std::string& line);

    // Ends the process and reaps it.
    void terminate();

    // Real seconds to wait for one answer.
    static constexpr int responseTimeoutSeconds = 30;

private:
    std::optional<std::string> readLine();
    void reap();

    pid_t m_pid { -1 };
    int m_fd { -1 };
    platform::LineChannel m_channel { -1 };
    std::string m_bundleIdentifier;
    long m_statusBarStyle { 0 };
};

// The application program of the device: TAVRIN_APP_PROGRAM when set, else
// "tavrin-app" beside the running program.
std::string applicationProgramPath();

}
