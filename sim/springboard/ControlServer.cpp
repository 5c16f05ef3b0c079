/*
 * Answers control requests one line at a time. handle parses a line and looks its "cmd" up in the
 * request table. It passes an integer "round" to the Darwin and notification logs, runs the
 * handler and stamps the device time on the answer. serveManual reads and answers on the calling
 * thread. serveReal reads on a detached thread and hands each line to the main thread, counting
 * pending lines in a shared atomic that requestWaiting reads.
 */
#include "sim/springboard/ControlServer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LineChannel.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/WriteBehind.h"
#include "sim/springboard/ControlRequests.h"
#include "sim/springboard/DarwinLog.h"
#include "sim/springboard/NotificationLog.h"

#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

using nlohmann::json;

// Retries a write interrupted by a signal, and keeps writing after partial writes. A write that
// fails or writes nothing returns false.
bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}

namespace {

// Shared by the reader thread, which increments it when a line arrives, and the main thread, which
// decrements it when it takes the line.
std::atomic<int> waitingRequests { 0 };

}

bool ControlServer::requestWaiting()
{
    return waitingRequests.load() > 0;
}

json ControlServer::handle(const std::string& line, bool& quit)
{
    // A choice the product stored without waiting is on disk before anything
    // more is answered; its outcome reaches the product as the request runs
    // the loop.
    platform::waitForWritesBehind();
    // Parsing without exceptions gives a discarded value for bad JSON, which the check below turns
    // into an error answer.
    json request = json::parse(line, nullptr, false);
    json response;
    if (request.is_discarded() || !request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
        response = requestFailed("a request is a JSON object with a \"cmd\"");
    } else if (auto handler = controlRequestHandler(request["cmd"].get<std::string>()); !handler) {
        response = requestFailed("unknown request '" + request["cmd"].get<std::string>() + "'");
    } else {
        // Only an integer "round" is passed on; a fractional or non-numeric round is ignored.
        if (auto round = request.find("round"); round != request.end() && round->is_number_integer())
        {
            noteRequestRound(round->get<long long>());
            noteNotificationRound(round->get<long long>());
        }
        // Only JSON exceptions are caught, such as a handler calling get<> on a value of the wrong
        // type. quit is copied only when the handler returns normally.
        try {
            ControlRequestContext context { m_os };
            response = handler(request, context);
            quit = context.quit;
        } catch (const nlohmann::json::exception& error) {
            response = requestFailed(std::string("malformed request: ") + error.what());
        }
    }
    // Every answer gets the time, failures included. This overwrites any "time" a handler set.
    response["time"] = platform::now();
    return response;
}

void ControlServer::serveManual(int inputFD, int outputFD)
{
    platform::LineChannel reader(inputFD);
    std::string line;
    bool quit = false;
    while (!quit && reader.next(line)) {
        json response = handle(line, quit);
        // The replace handler substitutes invalid UTF-8 instead of throwing. A failed write ends
        // serving.
        if (!writeAll(outputFD, response.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"))
            return;
    }
}

void ControlServer::serveReal(int inputFD, int outputFD)
{
    // Requests are read on a thread of their own and handled on the main
    // thread, between the run loop's other work.
    std::thread reader([this, inputFD, outputFD] {
        platform::LineChannel lines(inputFD);
        std::string line;
        while (lines.next(line)) {
            waitingRequests.fetch_add(1);
            // The line is copied into the task because the reader reuses its buffer for the next
            // line.
            platform::dispatch::async([this, line, outputFD] {
                // The count drops as soon as the main thread takes the request, before it runs.
                waitingRequests.fetch_sub(1);
                bool quit = false;
                json response = handle(line, quit);
                writeAll(outputFD, response.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
                if (quit)
                    NSRunLoop::mainRunLoop()->stop();
            });
        }
        // When input closes, a stop is queued for the main run loop, so run() below returns.
        platform::dispatch::async([] { NSRunLoop::mainRunLoop()->stop(); });
    });
    reader.detach();
    // Blocks the calling thread in the run loop until a quit request or the end of input stops it.
    NSRunLoop::mainRunLoop()->run();
}

}
