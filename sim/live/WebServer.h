#pragma once

// The interactive device's page and its endpoints, served on loopback only:
//
//   GET  /                       the page; /?token=T keeps the token in a cookie
//                                and sends the browser on to /
//   GET  /api/device             the device's description, root and presets
//   GET  /api/frame?have=N&epoch=E   the screen tiles changed since update N
//                                (ScreenMirror.h), waiting for a change a while;
//                                204 when none came
//   GET  /api/frames?have=N&epoch=E  the same updates pushed as they come, on
//                                one streaming answer: each a 32-bit
//                                little-endian length, then the update (an
//                                empty one now and then while nothing changes)
//   POST /api/shown {"have":N,"epoch":E}   the page has shown update N
//   GET  /api/state              the state JSON
//   GET  /api/log?after=N        log entries after N, waiting for one a while
//   GET  /api/snapshot.png       a PNG of the screen
//   POST /api/command {"lines":"..."}    scenario lines, run as `script` runs them
//   POST /api/touch {"phase":"down|move|up","x":X,"y":Y[,"page":NAME,"turn":N]}
//                                numbered touches are taken in order (PageRequests.h)
//   POST /api/record {"action":"start|stop"}   stop answers {"scenario":"..."}
//
// Answers are JSON ({"ok":true,...} or {"ok":false,"error":...} with a 4xx or
// 5xx status) except the frame and the picture. Requests must name this
// server as their host (no other site's page can reach it by a name that
// points here), and a POST must carry JSON from this page or no page at all,
// so that a page of another site cannot drive the device. Every /api/
// request must carry the device's token (DeviceToken.h), so that no other
// user of the machine can: 401 without it.
//
// One listener per port: the socket is bound without SO_REUSEPORT, so a
// second server never shares a port with the first.
//
// Each open connection holds one of the server's threads; long waits and
// streams wake often enough to end promptly at stop().

#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace sim {

class LiveDevice;

class WebServer {
public:
    WebServer(LiveDevice&, std::string token);
    ~WebServer();

    // Binds 127.0.0.1 at the port, or, with 0, at the first free port from
    // the default one on (any free one past those); the port taken, or 0
    // with a message.
    int bind(int port, std::string& error);
    // Serves until stop().
    void serve();
    void stop();

    static constexpr int defaultPort = 7470;
    // Ports tried from the default one before any free one is taken.
    static constexpr int portsTried = 100;

private:
    void route();

    LiveDevice& m_device;
    std::string m_token;
    std::unique_ptr<httplib::Server> m_server;
    int m_port { 0 };
    std::atomic<bool> m_stopping { false };
};

// The page, built into the program.
extern const char* const pageHTML;

}
