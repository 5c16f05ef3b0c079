#include "sim/springboard/ControlServer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/TouchInput.h"
#include "sim/springboard/StateDumper.h"
#include "sim/springboard/SystemRequests.h"

#include <cerrno>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

using nlohmann::json;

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

// Reads lines from a descriptor; false at its end.
class LineReader {
public:
    explicit LineReader(int fd)
        : m_fd(fd)
    {
    }
    bool next(std::string& line)
    {
        for (;;) {
            auto newline = m_buffer.find('\n', m_scanned);
            if (newline != std::string::npos) {
                line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                m_scanned = 0;
                return true;
            }
            m_scanned = m_buffer.size();
            char chunk[65536];
            ssize_t count = ::read(m_fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            m_buffer.append(chunk, static_cast<std::size_t>(count));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
    std::size_t m_scanned { 0 };
};

bool number(const json& request, const char* key, double& value)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_number())
        return false;
    value = it->get<double>();
    return std::isfinite(value);
}

void runUntilIdle()
{
    NSRunLoop::mainRunLoop()->runUntilIdle();
}

}

json ControlServer::handle(const std::string& line, bool& quit)
{
    json request = json::parse(line, nullptr, false);
    json response;
    if (request.is_discarded() || !request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
        response = { { "ok", false }, { "error", "a request is a JSON object with a \"cmd\"" } };
    } else {
        try {
            response = handleRequest(request, quit);
        } catch (const nlohmann::json::exception& error) {
            response = { { "ok", false }, { "error", std::string("malformed request: ") + error.what() } };
        }
    }
    response["time"] = platform::now();
    return response;
}

json ControlServer::handleRequest(const json& request, bool& quit)
{
    const std::string command = request["cmd"].get<std::string>();
    auto fail = [](std::string message) { return json { { "ok", false }, { "error", std::move(message) } }; };
    SpringBoard* springBoard = SpringBoard::sharedApplication();

    if (command == "state") {
        runUntilIdle();
        return { { "ok", true }, { "state", dumpDeviceState({ m_os }) } };
    }
    if (command == "idle") {
        runUntilIdle();
        return { { "ok", true } };
    }
    if (command == "advance") {
        double seconds = 0;
        if (!number(request, "seconds", seconds) || seconds < 0)
            return fail("advance needs a number of seconds, 0 or more");
        NSRunLoop::mainRunLoop()->advance(seconds);
        runUntilIdle();
        return { { "ok", true } };
    }
    if (command == "touch") {
        double x = 0, y = 0;
        std::string phase = request.value("phase", "");
        if (!number(request, "x", x) || !number(request, "y", y))
            return fail("touch needs x and y");
        CGPoint point { x, y };
        if (phase == "down")
            platform::touchDown(point);
        else if (phase == "move")
            platform::touchMove(point);
        else if (phase == "up")
            platform::touchUp(point);
        else
            return fail("touch phase is down, move or up");
        runUntilIdle();
        return { { "ok", true } };
    }
    if (command == "rotate") {
        double orientation = 0;
        if (!number(request, "orientation", orientation) || orientation < 1 || orientation > 4 || orientation != std::floor(orientation))
            return fail("rotate needs an orientation from 1 to 4");
        if (springBoard)
            springBoard->rotateToInterfaceOrientation(static_cast<long>(orientation));
        runUntilIdle();
        return { { "ok", true } };
    }
    if (command == "lock" || command == "unlock" || command == "home") {
        if (springBoard) {
            if (command == "lock")
                springBoard->lockDevice();
            else if (command == "unlock")
                springBoard->unlockDevice();
            else
                springBoard->pressHomeButton();
        }
        runUntilIdle();
        return { { "ok", true } };
    }
    if (command == "snapshot") {
        std::string path = request.value("path", "");
        if (path.empty())
            return fail("snapshot needs a path");
        runUntilIdle();
        if (!platform::writeScreenPNG(path))
            return fail("cannot write " + path);
        return { { "ok", true } };
    }
    if (auto response = handleSystemRequest(command, request))
        return *response;
    if (command == "quit") {
        quit = true;
        return { { "ok", true } };
    }
    return fail("unknown request '" + command + "'");
}

void ControlServer::serveManual(int inputFD, int outputFD)
{
    LineReader reader(inputFD);
    std::string line;
    bool quit = false;
    while (!quit && reader.next(line)) {
        json response = handle(line, quit);
        if (!writeAll(outputFD, response.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"))
            return;
    }
}

void ControlServer::serveReal(int inputFD, int outputFD)
{
    // Requests are read on a thread of their own and handled on the main
    // thread, between the run loop's other work.
    std::thread reader([this, inputFD, outputFD] {
        LineReader lines(inputFD);
        std::string line;
        while (lines.next(line)) {
            platform::dispatch::async([this, line, outputFD] {
                bool quit = false;
                json response = handle(line, quit);
                writeAll(outputFD, response.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
                if (quit)
                    NSRunLoop::mainRunLoop()->stop();
            });
        }
        platform::dispatch::async([] { NSRunLoop::mainRunLoop()->stop(); });
    });
    reader.detach();
    NSRunLoop::mainRunLoop()->run();
}

}
