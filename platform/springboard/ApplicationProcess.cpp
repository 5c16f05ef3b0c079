/*
 * Runs an application as a child process that speaks one line at a time over a Unix socket pair.
 * launch forks and execs the program, handing it one end of the pair, then blocks for its ready
 * line; request writes a line and reads the answer through the same LineChannel. A lost or silent
 * process, or a bad ready line, ends in terminate, which closes the descriptor, kills and reaps
 * the child and resets the channel.
 */
#include "platform/springboard/ApplicationProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {
// SpringBoard never holds this many descriptors open.
constexpr int maximumInheritedDescriptor = 1024;
}

ApplicationProcess::~ApplicationProcess()
{
    terminate();
}

bool ApplicationProcess::launch(const ApplicationLaunch& launch, std::string& error)
{
    // Ends any earlier process, so one object never owns two children.
    terminate();
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = std::string("no channel: ") + std::strerror(errno);
        return false;
    }
    // The child is told its end's descriptor number through --control-fd.
    std::vector<std::string> arguments { launch.program, "--bundle-identifier", launch.bundleIdentifier, "--control-fd", std::to_string(sockets[1]) };
    arguments.insert(arguments.end(), launch.deviceArguments.begin(), launch.deviceArguments.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        ::close(sockets[0]);
        ::close(sockets[1]);
        return false;
    }
    if (pid == 0) {
        // The application keeps only its own channel of SpringBoard's descriptors.
        for (int fd = STDERR_FILENO + 1; fd < maximumInheritedDescriptor; ++fd) {
            if (fd != sockets[1])
                ::close(fd);
        }
        // The pair was made close-on-exec; clearing the flag on the child's end alone keeps it
        // open across execve.
        int flags = ::fcntl(sockets[1], F_GETFD);
        ::fcntl(sockets[1], F_SETFD, flags & ~FD_CLOEXEC);
        // The application's own output joins standard error.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(sockets[1]);
    m_pid = pid;
    m_fd = sockets[0];
    m_channel = platform::LineChannel(m_fd);
    m_bundleIdentifier = launch.bundleIdentifier;

    auto ready = readLine();
    constexpr std::string_view readyWord = "ready ";
    // rfind at position 0 is a prefix test: "ready 3" passes and sets the style to 3; a missing or
    // different first line ends the process.
    if (!ready || ready->rfind(readyWord, 0) != 0) {
        error = "the application did not start";
        terminate();
        return false;
    }
    m_statusBarStyle = std::strtol(ready->c_str() + readyWord.size(), nullptr, 10);
    return true;
}

bool ApplicationProcess::isRunning()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // waitpid with WNOHANG returns the pid only once the child has exited; clearing m_pid first
    // keeps terminate from killing or waiting for it again.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        terminate();
        return false;
    }
    return true;
}

std::optional<std::string> ApplicationProcess::request(const std::string& line)
{
    if (m_fd < 0)
        return std::nullopt;
    std::string message = line + "\n";
    std::size_t written = 0;
    while (written < message.size()) {
        // MSG_NOSIGNAL turns writing to a closed peer into an error rather than SIGPIPE; EINTR
        // retries and a partial write loops on the rest.
        ssize_t count = ::send(m_fd, message.data() + written, message.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            terminate();
            return std::nullopt;
        }
        written += std::size_t(count);
    }
    return readLine();
}

std::optional<std::string> ApplicationProcess::readLine()
{
    std::string line;
    for (;;) {
        auto read = m_channel.next(line, responseTimeoutSeconds * 1000);
        if (read == platform::LineChannel::Read::Line)
            return line;
        // Only an interrupted wait is retried; a timeout or any other result ends the process.
        if (read != platform::LineChannel::Read::Interrupted)
            break;
    }
    terminate();
    return std::nullopt;
}

void ApplicationProcess::terminate()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    reap();
    m_channel = platform::LineChannel(-1);
}

void ApplicationProcess::reap()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // Killing first means this blocking wait cannot hang on a live child; the loop repeats only on
    // EINTR.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
}

std::string applicationProgramPath()
{
    if (const char* program = std::getenv("TAVRIN_APP_PROGRAM"); program && *program)
        return program;
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the running program's path cannot be read, the bare name is returned.
    if (error)
        return "tavrin-app";
    return (self.parent_path() / "tavrin-app").string();
}

}
