/*
 * Runs the cases of a suite in forked processes, up to `jobs` at a time, and turns what each
 * leaves into a CaseResult. runCases loops: it starts cases into free slots with startCase, polls
 * the read ends of every running case's two pipes for at most reapIntervalMilliseconds, drains
 * them with drain into the case's output and report, and reaps each finished child with waitpid.
 * The wait status and report then go through caseResult, which uses firstReport to make the
 * one-line message. Results are kept by case index, so they come back in case order whatever order
 * the cases end in. An interruption stops new starts and sends SIGTERM to the running cases, and
 * the loop still waits for all of them.
 */
#include "sim/supervisor/suite/SuiteJobs.h"

#include "sim/supervisor/Interruption.h"
#include "sim/supervisor/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// How often the suite looks for cases that ended while their pipes stay quiet.
constexpr int reapIntervalMilliseconds = 50;

// One started case: its index into the cases, the child's pid, and the read ends of its stdout and
// stderr pipes (-1 once closed). It also holds the text gathered from each pipe and the start time
// used for `seconds`.
struct Running {
    std::size_t index { 0 };
    pid_t pid { -1 };
    int out { -1 };
    int err { -1 };
    std::string output;
    std::string report;
    Clock::time_point started;
};

// Keeps at most maximumCaseOutput bytes, then adds the cut marker once. With the string at max-10
// bytes and a 100-byte chunk, 10 bytes go in, then the marker. From then on the size is at or past
// the limit, so every later call returns at once.
void append(std::string& to, const char* data, std::size_t size)
{
    static const std::string cut = "\n[output cut]\n";
    if (to.size() >= maximumCaseOutput)
        return;
    std::size_t room = maximumCaseOutput - to.size();
    to.append(data, std::min(size, room));
    if (size > room)
        to += cut;
}

// Takes what waits on the pipe; the pipe is closed at its end.
void drain(int& fd, std::string& into)
{
    // Reads in 64 KiB chunks until the pipe would block or ends.
    char chunk[65536];
    while (fd >= 0) {
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0) {
            append(into, chunk, std::size_t(count));
            continue;
        }
        // EAGAIN means the nonblocking pipe is empty but a writer still holds it, so the
        // descriptor stays open for the next round. A read of 0 (every writer closed) or any other
        // error closes it and sets -1, which also ends the loop and keeps it out of the next poll.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return;
        ::close(fd);
        fd = -1;
    }
}

// Can be called again on a closed pipe, because -1 is skipped.
void closePipe(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The case's process: the scenario runs as `tavrin-sim script` runs it, its
// output into the pipes, and the process ends with the runner's status (or
// by the signal that stopped it, once its device is cleaned up).
[[noreturn]] void runCase(const SuiteCase& suiteCase, const ScenarioPaths& paths, int out, int err, pid_t parent)
{
    // Stopped, and so cleaned up, when the suite goes away, even killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, the death signal would never come, so the child ends at
    // once with the device-failure status.
    if (::getppid() != parent)
        ::_exit(int(ScenarioStatus::DeviceFailed));
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    // The runner lives in its own scope, so it is destroyed before the streams are flushed and the
    // process ends.
    int status;
    {
        ScenarioRunner runner(paths, std::cout, std::cerr);
        runner.setDeviceKeys(suiteCase.keys);
        status = int(runner.runFile(suiteCase.file));
    }
    // _exit runs no stdio or iostream flushing, so everything buffered is written here or lost.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Re-raising the interrupting signal with its default action makes the parent's waitpid see a
    // signal death, and caseResult reports that.
    if (int signal = interruptingSignal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    ::_exit(status);
}

// Makes the case's two pipes, forks, and hands the child to runCase. The parent keeps only the
// read ends, set to nonblocking, in `started`. It returns false with `error` set if a pipe or the
// fork fails, and in that case leaves no descriptor open.
bool startCase(std::size_t index, const SuiteCase& suiteCase, const ScenarioPaths& paths, const std::vector<Running>& running, Running& started,
    std::string& error)
{
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    // What is buffered for the terminal is written once, not once more by each case.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Taken before the fork, so the child can tell whether its parent is still this process.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child never execs, so O_CLOEXEC does not close the pipes of other running cases.
        // Closing them keeps it from holding its siblings' read ends.
        for (const auto& other : running) {
            ::close(other.out);
            ::close(other.err);
        }
        ::close(out[0]);
        ::close(err[0]);
        // runCase never returns, so the child cannot fall through into the parent's code.
        runCase(suiteCase, paths, out[1], err[1], parent);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The write ends were already closed above. Without that close, the parent would hold them
    // itself and drain would never see end of file.
    if (pid < 0) {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    // The fields are in Running's order: index, pid, out, err, output, report, started.
    started = { index, pid, out[0], err[0], {}, {}, Clock::now() };
    return true;
}

// The first report of the runner about the case, on one line: "line 7:
// expect … (actual: …)", "line 3: unknown command …", or the report as it is.
std::string firstReport(const std::string& file, const std::string& report)
{
    std::istringstream lines(report);
    std::string line;
    const std::string prefix = file + ":";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string rest = line.substr(prefix.size());
        std::string where;
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
            ++digits;
        // The digits count as a line number only when a colon follows them; otherwise they stay in
        // the message.
        if (digits > 0 && digits < rest.size() && rest[digits] == ':') {
            where = "line " + rest.substr(0, digits) + ": ";
            rest = rest.substr(digits + 1);
        }
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        for (const char* kind : { "expectation failed: ", "error: " }) {
            if (rest.rfind(kind, 0) == 0)
                rest.erase(0, std::strlen(kind));
        }
        if (line.find(": expectation failed: ") != std::string::npos) {
            std::string detail;
            // Only lines indented by two spaces belong to the failure. The first one holding
            // "actual:" supplies the value, and 7 is the length of "actual:".
            while (std::getline(lines, detail) && detail.rfind("  ", 0) == 0) {
                auto actual = detail.find("actual:");
                if (actual != std::string::npos) {
                    auto value = detail.find_first_not_of(' ', actual + 7);
                    rest += " (actual: " + (value == std::string::npos ? std::string() : detail.substr(value)) + ")";
                    break;
                }
            }
        }
        return where + rest;
    }
    // Empty when no line carries the file's prefix, so caseResult can tell that nothing was
    // reported.
    return {};
}

}

// The outcome comes from the wait status. A Passed exit clears the message. An ExpectationFailed
// exit is a failure that keeps the reported line, even if it is empty. Any other exit code, or a
// signal death, is an error whose message falls back to the status or the signal's name when the
// report gave none.
CaseResult caseResult(const SuiteCase& suiteCase, int waitStatus, std::string output, std::string report, double seconds)
{
    CaseResult result;
    result.suiteCase = suiteCase;
    result.seconds = seconds;
    result.message = firstReport(suiteCase.file, report);
    if (WIFEXITED(waitStatus)) {
        switch (WEXITSTATUS(waitStatus)) {
        case int(ScenarioStatus::Passed):
            result.outcome = CaseOutcome::Passed;
            result.message.clear();
            break;
        case int(ScenarioStatus::ExpectationFailed):
            result.outcome = CaseOutcome::Failed;
            break;
        default:
            result.outcome = CaseOutcome::Error;
            if (result.message.empty())
                result.message = "the runner ended with status " + std::to_string(WEXITSTATUS(waitStatus));
        }
    } else {
        result.outcome = CaseOutcome::Error;
        // strsignal gives the signal's description, not its number.
        std::string ended = std::string("the runner was ended by a signal (") + strsignal(WTERMSIG(waitStatus)) + ")";
        result.message = result.message.empty() ? ended : result.message;
    }
    result.output = std::move(output);
    result.report = std::move(report);
    return result;
}

bool runCases(const std::vector<SuiteCase>& cases, const ScenarioPaths& paths, std::size_t jobs,
    const std::function<void(const CaseResult&)>& finished, std::vector<CaseResult>& results)
{
    // Indexed by case, so the results keep case order whatever order the cases end in.
    std::vector<std::optional<CaseResult>> ended(cases.size());
    std::vector<Running> running;
    std::size_t next = 0;
    bool stopping = false;
    // `finished` sees each result before it is stored, as soon as its case ends.
    auto end = [&](std::size_t index, CaseResult result) {
        finished(result);
        ended[index] = std::move(result);
    };
    for (;;) {
        // SIGTERM goes out once. After that no case starts, and the loop only reaps until nothing
        // runs.
        if (!stopping && interruptingSignal()) {
            stopping = true;
            for (const auto& one : running)
                ::kill(one.pid, SIGTERM);
        }
        // A `jobs` of 0 runs one case at a time here.
        while (!stopping && running.size() < std::max<std::size_t>(jobs, 1) && next < cases.size()) {
            Running started;
            std::string error;
            std::size_t index = next++;
            // A case that cannot start ends at once with the device-failure status. Its report
            // line has the "file: …" form, so firstReport makes its message from it.
            if (startCase(index, cases[index], paths, running, started, error))
                running.push_back(std::move(started));
            else
                end(index, caseResult(cases[index], W_EXITCODE(int(ScenarioStatus::DeviceFailed), 0), {}, cases[index].file + ": device failure: " + error + "\n", 0));
        }
        // Reached when every case has ended, or when the suite is stopping and the last running
        // case has been reaped.
        if (running.empty())
            break;

        // Rebuilt each round, because pipes close and cases come and go.
        std::vector<pollfd> descriptors;
        for (const auto& one : running) {
            for (int fd : { one.out, one.err }) {
                if (fd >= 0)
                    descriptors.push_back({ fd, POLLIN, 0 });
            }
        }
        ::poll(descriptors.data(), descriptors.size(), reapIntervalMilliseconds);
        // poll's result is not examined: every running case is drained and checked each round. The
        // timeout still reaps a case whose pipes stay quiet, or stay held open by one of its
        // descendants.
        for (auto it = running.begin(); it != running.end();) {
            drain(it->out, it->output);
            drain(it->err, it->report);
            int status = 0;
            pid_t reaped = ::waitpid(it->pid, &status, WNOHANG);
            // 0 means the child is still running, and EINTR means this check is retried next
            // round.
            if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
                ++it;
                continue;
            }
            // What the case wrote is in the pipes by now; what is left
            // holding them (a process of its device's) is not waited for.
            drain(it->out, it->output);
            drain(it->err, it->report);
            closePipe(it->out);
            closePipe(it->err);
            double seconds = std::chrono::duration<double>(Clock::now() - it->started).count();
            // Any other waitpid failure counts as a device failure.
            if (reaped < 0)
                status = W_EXITCODE(int(ScenarioStatus::DeviceFailed), 0);
            end(it->index, caseResult(cases[it->index], status, std::move(it->output), std::move(it->report), seconds));
            it = running.erase(it);
        }
    }
    // After an interruption, cases that never started have no entry and are left out.
    results.clear();
    for (auto& result : ended) {
        if (result)
            results.push_back(std::move(*result));
    }
    return !stopping;
}

}
