/*
 * Runs SpringBoard as a child process: fork and exec with a control socket pair, and optionally an
 * events pair, whose child ends are named on the command line. Each request is written as one JSON
 * line, and the answer is read back as one line through LineChannel, bounded by responseTimeout()
 * and cut short by interruptingSignal(). m_pid, m_fd and m_channel move together: start sets them,
 * and describeExit, reapIfExited, quit and kill reset them once the process is gone. Requests need
 * a successful start, which itself waits for the first answer to an "idle" request.
 */
#include "sim/supervisor/SpringBoardProcess.h"

#include "sim/scenario/Numbers.h"
#include "sim/supervisor/Interruption.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sim {

SpringBoardProcess::~SpringBoardProcess()
{
    kill();
}

bool SpringBoardProcess::start(const std::string& program, std::vector<std::string> arguments, std::vector<std::string> environment, std::string& error,
    const std::function<void(int fd)>& eventsChannel)
{
    // Any process from an earlier start is killed and reaped first, so a second start replaces it.
    kill();
    int sockets[2];
    // SOCK_CLOEXEC makes both ends close on exec by default; the child clears the flag on its own
    // end only.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = std::string("cannot create the control channel: ") + std::strerror(errno);
        return false;
    }
    // -1 marks an events channel that was not made, so the cleanup after a failed fork and the
    // loop in the child skip it.
    int events[2] = { -1, -1 };
    if (eventsChannel && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, events) != 0) {
        error = std::string("cannot create the events channel: ") + std::strerror(errno);
        ::close(sockets[0]);
        ::close(sockets[1]);
        return false;
    }
    arguments.insert(arguments.begin(), program);
    arguments.push_back("--control-fd");
    // The child's descriptor has the same number after fork, so that number is passed as given.
    arguments.push_back(std::to_string(sockets[1]));
    if (eventsChannel) {
        arguments.push_back("--events-fd");
        arguments.push_back(std::to_string(events[1]));
    }

    // The pointers point into the strings of arguments, so that vector must not change from here
    // on. Both arrays are built before fork, so the child does no allocation before exec.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The inherited environment, less what the device sets itself.
    auto nameOf = [](const std::string& variable) { return variable.substr(0, variable.find('=')); };
    std::vector<std::string> inherited;
    // An inherited variable is dropped when the device sets the same name: with TAVRIN_LOCALE in
    // environment, the supervisor's own TAVRIN_LOCALE is left out. An entry without '=' is
    // compared whole.
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        bool overridden = false;
        for (const auto& own : environment)
            overridden = overridden || nameOf(own) == nameOf(entry);
        if (!overridden)
            inherited.push_back(std::move(entry));
    }
    // Inherited variables come first and the device's own follow them.
    environment.insert(environment.begin(), inherited.begin(), inherited.end());
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Taken before fork, so the child can tell whether the parent was already gone before
    // PR_SET_PDEATHSIG took effect.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start SpringBoard: ") + std::strerror(errno);
        for (int fd : { sockets[0], sockets[1], events[0], events[1] }) {
            if (fd >= 0)
                ::close(fd);
        }
        return false;
    }
    if (pid == 0) {
        // SpringBoard dies with its supervisor, even one killed outright.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A different parent means the supervisor has already died and the child was adopted by
        // another process, so the death signal would never arrive; the child ends at once.
        if (::getppid() != parent)
            ::_exit(127);
        // The child keeps its ends of the channels across exec, and nothing
        // else the supervisor holds (such as a listening socket); its standard
        // output joins standard error, so the supervisor's output stays its own.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        // close_range only marks every descriptor from 3 up as close-on-exec; the flag is then
        // cleared on the child's own channel ends alone.
        for (int fd : { sockets[1], events[1] }) {
            if (fd >= 0)
                ::fcntl(fd, F_SETFD, 0);
        }
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; write and _exit are all that run, and status 127 is what
        // the parent reaps.
        const char message[] = "tavrin-sim: cannot run the SpringBoard program\n";
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(127);
    }
    ::close(sockets[1]);
    // The parent's copy of the child's end is closed above, so the child's exit shows up as end of
    // file on m_fd instead of being held open by the supervisor.
    m_pid = pid;
    if (eventsChannel) {
        ::close(events[1]);
        // The callback gets its end before the idle wait, since the process may send events while
        // it boots.
        eventsChannel(events[0]);
    }
    m_fd = sockets[0];
    m_channel = platform::LineChannel(m_fd);

    nlohmann::json response;
    // The first answer arrives once SpringBoard has booted, so a successful start means the
    // process is ready for requests.
    if (!request({ { "cmd", "idle" } }, response, error)) {
        error = "SpringBoard did not start: " + error;
        return false;
    }
    return true;
}

bool SpringBoardProcess::request(const nlohmann::json& request, nlohmann::json& response, std::string& error)
{
    if (m_pid <= 0) {
        error = "SpringBoard is not running";
        return false;
    }
    std::string line = request.dump() + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the supervisor; a partial send continues from where it stopped.
        ssize_t count = ::send(m_fd, line.data() + written, line.size() - written, MSG_NOSIGNAL);
        // EINTR is retried unless a stopping signal is pending; then the failure falls through to
        // describeExit.
        if (count < 0 && errno == EINTR && !interruptingSignal())
            continue;
        if (count <= 0) {
            // describeExit waits for the process to end and reaps it, so the error names its exit
            // status or signal.
            error = describeExit();
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    std::string answer;
    if (!readLine(answer, error))
        return false;
    // Parsing without exceptions yields a discarded value on bad input, which is checked below.
    response = nlohmann::json::parse(answer, nullptr, false);
    if (response.is_discarded() || !response.is_object()) {
        error = "SpringBoard answered something that is not JSON";
        return false;
    }
    // A missing "ok" counts as a refusal; {"ok": false, "error": "x"} gives the error "x".
    if (!response.value("ok", false)) {
        error = response.value("error", std::string("SpringBoard refused the request"));
        return false;
    }
    return true;
}

int SpringBoardProcess::responseTimeout()
{
    const char* text = std::getenv("TAVRIN_DEVICE_TIMEOUT");
    long long seconds = 0;
    // TAVRIN_DEVICE_TIMEOUT=10 gives 10 s, while "0", "900" or text that is not a number gives
    // 300. The variable is read again on every call.
    if (text && parseInteger(text, seconds) && seconds >= 1 && seconds <= responseTimeoutSeconds)
        return int(seconds);
    return responseTimeoutSeconds;
}

bool SpringBoardProcess::readLine(std::string& line, std::string& error)
{
    for (;;) {
        // The pending signal is checked before every wait, and an interrupted wait loops back to
        // this check, so an interruption kills the process instead of waiting out the timeout.
        if (int signal = interruptingSignal()) {
            kill();
            error = std::string("interrupted (") + strsignal(signal) + ")";
            return false;
        }
        // LineChannel takes milliseconds.
        switch (m_channel.next(line, responseTimeout() * 1000)) {
        case platform::LineChannel::Read::Line:
            return true;
        case platform::LineChannel::Read::Interrupted:
            continue;
        case platform::LineChannel::Read::TimedOut:
            // A silent process is killed, so the next request reports it as not running.
            kill();
            error = "SpringBoard stopped answering for " + std::to_string(responseTimeout()) + " s";
            return false;
        case platform::LineChannel::Read::End:
            error = describeExit();
            return false;
        }
    }
}

std::string SpringBoardProcess::describeExit()
{
    if (m_pid <= 0)
        return "SpringBoard is not running";
    int status = 0;
    // A blocking wait: the channel has ended, so the process is taken as exiting, and this waits
    // for it.
    pid_t reaped = ::waitpid(m_pid, &status, 0);
    ::close(m_fd);
    m_fd = -1;
    m_pid = -1;
    if (reaped <= 0)
        return "SpringBoard closed its control channel";
    if (WIFSIGNALED(status))
        return std::string("SpringBoard crashed (") + strsignal(WTERMSIG(status)) + ")";
    return "SpringBoard exited with status " + std::to_string(WEXITSTATUS(status));
}

bool SpringBoardProcess::reapIfExited(std::string& description)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
    // WNOHANG returns 0 while the process runs, and EINTR is also taken as still running, so a
    // later call tries again; any other error counts as the process being gone.
    if (reaped == 0 || (reaped < 0 && errno == EINTR))
        return false;
    ::close(m_fd);
    m_fd = -1;
    m_pid = -1;
    m_channel = platform::LineChannel(-1);
    if (reaped > 0 && WIFSIGNALED(status))
        description = std::string("SpringBoard crashed (") + strsignal(WTERMSIG(status)) + ")";
    else if (reaped > 0)
        description = "SpringBoard exited with status " + std::to_string(WEXITSTATUS(status));
    else
        description = "SpringBoard is gone";
    return true;
}

bool SpringBoardProcess::quit(std::string& failure)
{
    // A process already gone, or one that cannot answer, ends as before.
    std::string ended;
    // A process already gone ends with success, and its exit status is not checked.
    if (m_pid <= 0 || reapIfExited(ended))
        return true;
    nlohmann::json response;
    std::string error;
    // One that cannot answer the quit request is killed and still counts as success.
    if (!request({ { "cmd", "quit" } }, response, error)) {
        kill();
        return true;
    }
    ::close(m_fd);
    m_fd = -1;
    m_channel = platform::LineChannel(-1);
    int status = 0;
    // After answering, the process gets quitTimeoutSeconds to end and is polled every 2 ms until
    // then.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(quitTimeoutSeconds);
    for (;;) {
        pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid)
            break;
        // An error other than EINTR means there is no child to reap, so it counts as ended with
        // success.
        if (reaped < 0 && errno != EINTR) {
            m_pid = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill();
            failure = "SpringBoard did not end within " + std::to_string(quitTimeoutSeconds) + " s of being asked to quit";
            return false;
        }
        // The process is on its way out: what is left is its exit.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
    // Only a process that answered and then ended is judged by how it ended: a signal or a nonzero
    // status is a failure.
    if (WIFSIGNALED(status)) {
        failure = std::string("SpringBoard crashed (") + strsignal(WTERMSIG(status)) + ") when asked to quit";
        return false;
    }
    if (WEXITSTATUS(status) != 0) {
        failure = "SpringBoard exited with status " + std::to_string(WEXITSTATUS(status)) + " when asked to quit";
        return false;
    }
    return true;
}

void SpringBoardProcess::kill()
{
    // The channel is closed before the kill, so no descriptor outlives the process.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
    }
    // The channel is reset too, so no later read uses the closed descriptor.
    m_channel = platform::LineChannel(-1);
}

}
