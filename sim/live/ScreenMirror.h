#pragma once

// The supervisor's copy of the live screen, kept up to date from the frames
// SpringBoard streams (sim/springboard/ScreenStream.h), and handed to the
// page as the tiles that changed since the frame it has.
//
// Each tile remembers the number of the update that last changed it, so one
// copy serves any number of pages at any distance behind: a page that has
// update N gets exactly the tiles changed after N (all of them when N is 0
// or unknown). Tiles are kept as they came, in the tile code
// (sim/state/TileCode.h), so an update is sent without coding anything
// again. The wire form of an update is little-endian 32-bit words:
//   "TVF4", update number, epoch, width, height, tile count,
//   then each tile as the tile code sends it.
// The epoch changes when the supervisor starts, so a page that outlived it
// asks again from scratch.
//
// Thread-safe.

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class ScreenMirror {
public:
    ScreenMirror();

    // Applies one frame message and its coded tiles; false when they do not
    // fit together (the frame is then dropped whole).
    bool apply(const nlohmann::json& header, const std::string& payload);

    // Waits up to `timeout` for an update after `have`, then encodes what
    // changed since it; false when nothing did (or on stop()). A page that
    // asks with the latest update has shown every frame so far: the handler
    // set with onShown hears the number SpringBoard gave the last one.
    bool updateSince(std::uint32_t have, std::uint32_t epoch, std::chrono::milliseconds timeout, std::string& out);
    // The same for a page the updates are pushed to, which says itself what
    // it has shown (pageShown).
    bool nextUpdate(std::uint32_t have, std::uint32_t epoch, std::chrono::milliseconds timeout, std::string& out);
    // A page has shown update `have`: the handler hears of it when that is
    // the latest one.
    void pageShown(std::uint32_t have, std::uint32_t epoch);
    void onShown(std::function<void(std::uint64_t frame)>);

    // The whole screen as RGBA, for pictures; false before the first frame.
    bool copy(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

    std::uint32_t update() const;
    std::uint32_t epoch() const { return m_epoch; }
    // Wakes every waiting page, for shutdown.
    void stop();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint32_t m_epoch;
    std::uint32_t m_update { 0 };
    std::uint64_t m_frame { 0 };    // SpringBoard's number for the last frame applied
    std::function<void(std::uint64_t)> m_shown;
    bool m_stopped { false };
    int m_width { 0 }, m_height { 0 };
    int m_columns { 0 }, m_rows { 0 };
    // The whole screen, as far as a picture last asked for it.
    mutable std::vector<std::uint8_t> m_rgba;
    mutable std::vector<std::uint32_t> m_tileDrawn;   // the update of each tile's code in m_rgba
    std::vector<std::uint32_t> m_tileUpdate;
    std::vector<std::string> m_tileCode;    // each tile's latest code, its header included
    mutable std::vector<std::uint32_t> m_scratch;
};

}
