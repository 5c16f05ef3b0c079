/*
 * Serves the live device to a browser page over HTTP on 127.0.0.1. The constructor configures the
 * server and registers the routes. bind picks the port, serve blocks answering requests, and stop
 * ends it. Each request first passes a pre-routing check on method, host, origin and content type.
 * Except for the page itself, it must then carry the token in the Authorization header or the
 * cookie. Routes hand their work to the LiveDevice. They answer JSON with an `ok` field, apart
 * from the frame routes and the PNG snapshot.
 */
#include "sim/live/WebServer.h"

#include "sim/live/DeviceToken.h"
#include "sim/live/LiveDevice.h"
#include "sim/live/PageRequests.h"
#include "sim/live/Recording.h"
#include "sim/live/SettingsKeys.h"
#include "sim/scenario/Numbers.h"
#include "sim/state/TileCode.h"

#include <httplib.h>

#include <cmath>
#include <memory>
#include <sys/socket.h>

using nlohmann::json;

namespace sim {

namespace {

// How long one long poll waits for something new.
constexpr auto longPoll = std::chrono::seconds(15);
// How long a stream of updates stays quiet at most.
constexpr auto streamHeartbeat = std::chrono::seconds(10);
// Scenario text that one request may carry, with the files `ctl` sends
// (each read up to 16 MB, a third larger in base64).
constexpr std::size_t maximumBody = std::size_t(24) << 20;
// Threads that serve connections: pages hold two long polls each.
constexpr int serverThreads = 24;

void reply(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // The replace handler turns invalid UTF-8 in device text into replacement characters instead
    // of throwing while the reply is built.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void fail(httplib::Response& res, int status, const std::string& message)
{
    reply(res, status, { { "ok", false }, { "error", message } });
}

void refuse(httplib::Response& res, const RequestRefusal& refusal)
{
    fail(res, refusal.status, refusal.message);
}

bool unsignedParameter(const httplib::Request& req, const char* name, std::uint64_t& value)
{
    return parseUnsignedParameter(req.has_param(name) ? std::optional<std::string>(req.get_param_value(name)) : std::nullopt, value);
}

int statusFor(ScenarioStatus status)
{
    // A failed expectation answers 409, a script error 400 and a device failure 503; a value
    // outside the enumeration gives 500.
    switch (status) {
    case ScenarioStatus::Passed:
        return 200;
    case ScenarioStatus::ExpectationFailed:
        return 409;
    case ScenarioStatus::ScriptError:
        return 400;
    case ScenarioStatus::DeviceFailed:
        return 503;
    }
    return 500;
}

}

WebServer::WebServer(LiveDevice& device, std::string token)
    : m_device(device)
    , m_token(std::move(token))
    , m_server(std::make_unique<httplib::Server>())
{
    // The library's own options add SO_REUSEPORT, with which a second server
    // binds a busy port and the kernel deals the connections out between
    // the two. SO_REUSEADDR alone lets a restarted server take its port back.
    m_server->set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each long poll or frame stream holds a pool thread while it waits, so the pool is sized for
    // several pages at once.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    m_server->set_payload_max_length(maximumBody);
    // A keep-alive connection idle for 2 seconds is closed, and one connection may carry up to
    // 100000 requests.
    m_server->set_keep_alive_timeout(2);
    m_server->set_keep_alive_max_count(100000);
    // Answers are small and wanted at once: no waiting to fill a segment.
    m_server->set_tcp_nodelay(true);
    route();
}

WebServer::~WebServer()
{
    stop();
}

int WebServer::bind(int port, std::string& error)
{
    // A port given by the user is taken or refused, never swapped for another.
    if (port) {
        if (!m_server->bind_to_port("127.0.0.1", port)) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(port)
                + ": the port is in use; choose another with --port N, or leave --port out to take the next free one";
            return 0;
        }
        m_port = port;
        return port;
    }
    // Without one, the ports from defaultPort on are tried in turn, then any free port the system
    // gives.
    for (int candidate = defaultPort; candidate < defaultPort + portsTried; ++candidate) {
        if (m_server->bind_to_port("127.0.0.1", candidate)) {
            m_port = candidate;
            return m_port;
        }
    }
    // A result of 0 or less is a failure; it is stored as 0 alongside the error.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        error = "cannot listen on 127.0.0.1";
        m_port = 0;
    }
    return m_port;
}

void WebServer::serve()
{
    m_server->listen_after_bind();
}

void WebServer::stop()
{
    // exchange makes the body run once, whether stop is called directly or from the destructor.
    if (m_stopping.exchange(true))
        return;
    // The screen and the log are stopped first so handlers blocked waiting on them return and free
    // their threads.
    m_device.screen().stop();
    m_device.log().stop();
    m_server->stop();
}

void WebServer::route()
{
    auto& server = *m_server;

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        auto host = req.get_header_value("Host");
        // m_port is the port bind took, which the check needs to judge the Host header.
        auto refusal = refuseRequest(req.method, host, req.get_header_value("Origin"), req.get_header_value("Content-Type"), m_port);
        // The page itself is no secret; what it asks for is.
        if (!refusal && req.path != "/" && !carriesToken(req.get_header_value("Authorization"), req.get_header_value("Cookie"), m_token))
            refusal = RequestRefusal { 401, "this device answers its owner only: open the address tavrin-sim run printed (with its ?token=), or send Authorization: Bearer TOKEN from the root's note" };
        if (refusal) {
            refuse(res, *refusal);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        // Any token is redirected, but only the right one sets the cookie. With a wrong one the
        // page loads and its API calls get 401.
        if (req.has_param("token")) {
            // The token leaves the address bar (and the history) for a cookie.
            if (sameToken(req.get_param_value("token"), m_token))
                res.set_header("Set-Cookie", tokenCookie(m_token));
            res.set_redirect("/", 303);
            return;
        }
        res.set_content(pageHTML, "text/html; charset=utf-8");
    });

    server.Get("/api/device", [this](const httplib::Request&, httplib::Response& res) {
        const auto& c = m_device.configuration();
        json presets = json::array();
        for (const auto& preset : devicePresets())
            presets.push_back({ { "name", preset.name }, { "width", preset.width }, { "height", preset.height }, { "scale", preset.scale } });
        DisplayShape shape = displayShape(c.width, c.height, c.idiom);
        json display { { "cornerRadius", shape.cornerRadius }, { "housing", sensorHousingName(shape.housing) }, { "homeButton", shape.homeButton } };
        reply(res, 200,
            { { "ok", true }, { "root", m_device.root().string() }, { "os", c.os }, { "width", c.width }, { "height", c.height },
                { "scale", c.scale }, { "idiom", c.idiom }, { "display", std::move(display) }, { "locale", c.locale }, { "timezone", c.timezone },
                { "recording", m_device.isRecording() }, { "bootSeconds", m_device.bootSeconds() }, { "presets", presets } });
    });

    // The product's settings keys, for the page's settings panel.
    server.Get("/api/settings-keys", [](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, { { "ok", true }, { "keys", settingsKeys() } });
    });

    server.Get("/api/frame", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t have = 0, epoch = 0;
        if (!unsignedParameter(req, "have", have) || !unsignedParameter(req, "epoch", epoch)) {
            fail(res, 400, "have and epoch are whole numbers");
            return;
        }
        std::string update;
        // Both numbers arrive as 64-bit and are cut to 32. updateSince also reports that the page
        // has shown `have`. 204 answers 15 s with nothing new, or a stop, so the page asks again.
        if (!m_device.screen().updateSince(std::uint32_t(have), std::uint32_t(epoch), longPoll, update)) {
            res.status = 204;
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(std::move(update), "application/octet-stream");
    });

    server.Get("/api/frames", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t have = 0, epoch = 0;
        if (!unsignedParameter(req, "have", have) || !unsignedParameter(req, "epoch", epoch)) {
            fail(res, 400, "have and epoch are whole numbers");
            return;
        }
        res.set_header("Cache-Control", "no-store");
        // The stream's own place: each update it sends is what changed since
        // the one before.
        auto sent = std::make_shared<std::pair<std::uint32_t, std::uint32_t>>(std::uint32_t(have), std::uint32_t(epoch));
        res.set_chunked_content_provider("application/octet-stream", [this, sent](std::size_t, httplib::DataSink& sink) {
            std::string update;
            if (m_stopping)
                return false;
            // After a quiet heartbeat period a zero length word is written; if the page has gone,
            // the write fails and the stream ends.
            if (!m_device.screen().nextUpdate(sent->first, sent->second, streamHeartbeat, update)) {
                if (m_stopping)
                    return false;
                // An empty message: a page that went away is found out.
                static const char empty[4] = {};
                return sink.write(empty, sizeof empty);
            }
            // The update's words at offsets 4 and 8 are its number and epoch, so the next wait
            // asks from there, correcting a stale epoch the page began with.
            sent->first = tilecode::readWord(update.data() + 4);
            sent->second = tilecode::readWord(update.data() + 8);
            std::string message;
            message.reserve(4 + update.size());
            // Each message is its length as one word, then the update, so the page can split the
            // stream.
            tilecode::appendWord(message, std::uint32_t(update.size()));
            message += update;
            return sink.write(message.data(), message.size());
        });
    });

    server.Post("/api/shown", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t have = 0, epoch = 0;
        if (auto refusal = parseShownRequest(req.body, have, epoch))
            return refuse(res, *refusal);
        m_device.screen().pageShown(std::uint32_t(have), std::uint32_t(epoch));
        reply(res, 200, { { "ok", true } });
    });

    server.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
        json state;
        std::string error;
        if (!m_device.state(state, error))
            return fail(res, 503, error);
        reply(res, 200, { { "ok", true }, { "state", state } });
    });

    server.Get("/api/log", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t after = 0;
        if (!unsignedParameter(req, "after", after))
            return fail(res, 400, "after is a whole number");
        // since waits up to longPoll for entries after `after`, and `ok` is added to what it
        // returns.
        json entries = m_device.log().since(after, longPoll);
        entries["ok"] = true;
        reply(res, 200, entries);
    });

    server.Get("/api/snapshot.png", [this](const httplib::Request&, httplib::Response& res) {
        std::string png, error;
        if (!m_device.snapshot(png, error))
            return fail(res, 503, error);
        res.set_header("Cache-Control", "no-store");
        res.set_header("Content-Disposition", "attachment; filename=\"tavrin.png\"");
        res.set_content(std::move(png), "image/png");
    });

    server.Post("/api/command", [this](const httplib::Request& req, httplib::Response& res) {
        std::string lines;
        SentFiles files;
        if (auto refusal = parseCommandRequest(req.body, lines, files))
            return refuse(res, *refusal);
        CommandResult result = m_device.run(lines, files);
        // The JSON status is the enumeration's number, while the HTTP code follows statusFor.
        json answer { { "ok", result.status == ScenarioStatus::Passed }, { "status", int(result.status) }, { "state", result.state } };
        if (!result.output.empty())
            answer["output"] = result.output;
        if (!result.error.empty())
            answer["error"] = result.error;
        reply(res, statusFor(result.status), answer);
    });

    server.Post("/api/touch", [this](const httplib::Request& req, httplib::Response& res) {
        const auto& c = m_device.configuration();
        TouchRequest touch;
        // Touches are checked against the configured screen width and height before reaching the
        // device.
        if (auto refusal = parseTouchRequest(req.body, c.width, c.height, touch))
            return refuse(res, *refusal);
        std::string error;
        if (!m_device.touch(touch, error))
            return fail(res, 503, error);
        reply(res, 200, { { "ok", true } });
    });

    server.Post("/api/record", [this](const httplib::Request& req, httplib::Response& res) {
        RecordAction action;
        if (auto refusal = parseRecordRequest(req.body, action))
            return refuse(res, *refusal);
        std::string error, scenario;
        if (action == RecordAction::Start) {
            // A start the device refuses answers 409 with its reason.
            if (!m_device.startRecording(error))
                return fail(res, 409, error);
            return reply(res, 200, { { "ok", true }, { "recording", true } });
        }
        Recording recording;
        if (!m_device.stopRecording(recording, error))
            return fail(res, 409, error);
        // The page cannot write a folder through a download, so the device
        // keeps the recording in its own root, where the page's files live;
        // ctl writes what it receives beside the file it was given.
        std::filesystem::path saved = m_device.root() / "Recordings" / (m_device.recordingFolderName() + ".scenario");
        json answer = recordingJson(recording);
        answer["ok"] = true;
        answer["recording"] = false;
        // A recording that could not be saved is still returned whole with 200, with saveError in
        // place of saved.
        if (writeRecording(recording, saved, error))
            answer["saved"] = saved.string();
        else
            answer["saveError"] = error;
        reply(res, 200, answer);
    });

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Only an empty body is filled, so a handler's own failure message survives. Otherwise 404
        // reads as no such endpoint and any other status as a bad request.
        if (res.body.empty())
            fail(res, res.status, res.status == 404 ? "no such endpoint" : "bad request");
    });
}

}
