#pragma once

// The control channel between the device supervisor and SpringBoard: one
// JSON request a line, one JSON response a line, in order.
//
// Requests are {"cmd": KIND, arguments…}; the kinds are a table
// (ControlRequests.h), among them:
//   {"cmd":"state"}                                  -> {"ok":true,"time":T,"state":{...}}
//   {"cmd":"state","keys":["container",…]}           only those top-level keys of the state
//   {"cmd":"advance","seconds":S}                    runs the clock forward
//   {"cmd":"idle"}                                   runs what is due now
//   {"cmd":"touch","phase":"down|move|up","x":X,"y":Y}
//   {"cmd":"rotate","orientation":N}
//   {"cmd":"lock"}, {"cmd":"unlock"}, {"cmd":"home"}
//   {"cmd":"snapshot","path":HOST-PATH}
//   {"cmd":"quit"}
// Every response carries "ok", the device time "time" (seconds since 1970)
// and, when ok is false, "error". Each request that changes the device runs
// the run loop until idle before it answers, so the answer reflects it.

#include <nlohmann/json.hpp>

#include <string>

namespace sim {

class ControlServer {
public:
    explicit ControlServer(std::string os)
        : m_os(std::move(os))
    {
    }

    // Handles one request line; sets `quit` when asked to stop.
    nlohmann::json handle(const std::string& line, bool& quit);

    // Serves a descriptor on the manual clock until it closes or says quit.
    void serveManual(int inputFD, int outputFD);
    // Serves a descriptor while the run loop runs on the real clock.
    void serveReal(int inputFD, int outputFD);

    // Whether a request read on the real clock waits for the main thread: a
    // frame gives way to it, so that a touch shows in the next picture.
    static bool requestWaiting();

private:
    std::string m_os;
};

}
