#pragma once

// A program run by a test in a process of its own, with an environment of
// the test's choosing, its standard output read line by line and its
// standard error collected. Reads give up after a deadline instead of
// hanging the test.

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tavrin::test {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment)
    {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> env;
        for (const auto& [name, value] : environment)
            env.push_back(name + "=" + value);
        std::vector<char*> args, envp;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        for (auto& variable : env)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~ChildProcess()
    {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
        if (m_err >= 0)
            close(m_err);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // The next line of standard output; nullopt at its end or after the deadline.
    std::optional<std::string> readLine(std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto newline = m_pending.find('\n'); newline != std::string::npos) {
                std::string line = m_pending.substr(0, newline);
                m_pending.erase(0, newline + 1);
                return line;
            }
            if (m_out < 0 || !pump(deadline))
                return std::nullopt;
        }
    }

    // Waits for the process to end, reading its output to the end; its exit
    // status, or -1 when it did not exit normally before the deadline.
    int finish(std::chrono::seconds timeout = std::chrono::seconds(60))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while ((m_out >= 0 || m_err >= 0) && pump(deadline)) { }
        if (m_pid <= 0)
            return -1;
        if (m_out >= 0 || m_err >= 0)
            return -1;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = status;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Standard output not yet taken by readLine, and all of standard error.
    const std::string& output() const { return m_pending; }
    const std::string& errors() const { return m_errors; }

private:
    // Reads what is available from either pipe; false once both are closed
    // or the deadline has passed.
    bool pump(std::chrono::steady_clock::time_point deadline)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fds[2] = { { m_out, POLLIN, 0 }, { m_err, POLLIN, 0 } };
        if (poll(fds, 2, int(left)) <= 0)
            return false;
        char buffer[4096];
        bool any = false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            int& fd = i == 0 ? m_out : m_err;
            if (count <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? m_pending : m_errors).append(buffer, size_t(count));
            }
            any = true;
        }
        return any;
    }

    pid_t m_pid { -1 };
    int m_out { -1 };
    int m_err { -1 };
    std::string m_pending;
    std::string m_errors;
    std::optional<int> m_status;
};

}
