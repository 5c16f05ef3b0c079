#include "sim/springboard/ScreenStream.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/render/Framebuffer.h"
#include "platform/runtime/Class.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/UIScreen.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

constexpr double minimumFrameGap = 0.004;

struct Stream {
    int fd { -1 };
    bool broken { false };
    std::mutex writing;

    std::unique_ptr<render::Framebuffer> framebuffer;
    std::vector<std::uint32_t> previous;    // the last frame sent, as drawn
    bool sentFirst { false };
    std::uint64_t frameNumber { 0 };
    std::uint64_t drawnGeneration { 0 };
    bool scheduled { false };
    double lastFrameTime { 0 };
    std::vector<std::uint8_t> payload;
};

Stream& stream()
{
    static Stream* instance = new Stream;
    return *instance;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        ssize_t count = ::write(fd, bytes + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

void send(const json& header, const std::vector<std::uint8_t>* data)
{
    Stream& s = stream();
    std::string line = header.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::lock_guard lock(s.writing);
    if (s.broken)
        return;
    if (!writeAll(s.fd, line.data(), line.size()) || (data && !data->empty() && !writeAll(s.fd, data->data(), data->size())))
        s.broken = true;
}

// Draws the screen and sends the tiles that changed since the last frame.
void sendFrame()
{
    Stream& s = stream();
    s.scheduled = false;
    s.lastFrameTime = platform::now();
    s.drawnGeneration = platform::displayGeneration();
    platform::renderScreen(*s.framebuffer);

    render::Framebuffer& fb = *s.framebuffer;
    const int width = fb.pixelWidth(), height = fb.pixelHeight();
    const int stride = fb.stride() / 4;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(fb.pixels());
    if (s.previous.size() != std::size_t(width) * height)
        s.previous.assign(std::size_t(width) * height, 0);

    struct Tile {
        int x, y, w, h;
    };
    std::vector<Tile> changed;
    json tiles = json::array();
    std::size_t bytes = 0;
    const int size = ScreenStream::tileSize;
    for (int ty = 0; ty < height; ty += size) {
        for (int tx = 0; tx < width; tx += size) {
            int w = std::min(size, width - tx), h = std::min(size, height - ty);
            bool differs = !s.sentFirst;
            for (int y = ty; y < ty + h && !differs; ++y)
                differs = std::memcmp(pixels + std::size_t(y) * stride + tx, &s.previous[std::size_t(y) * width + tx], std::size_t(w) * 4) != 0;
            if (!differs)
                continue;
            for (int y = ty; y < ty + h; ++y)
                std::memcpy(&s.previous[std::size_t(y) * width + tx], pixels + std::size_t(y) * stride + tx, std::size_t(w) * 4);
            changed.push_back({ tx, ty, w, h });
            tiles.push_back({ tx, ty, w, h });
            bytes += std::size_t(w) * std::size_t(h) * 4;
        }
    }
    if (changed.empty() && s.sentFirst)
        return;
    s.sentFirst = true;
    std::string line = json { { "type", "frame" }, { "frame", ++s.frameNumber }, { "width", width }, { "height", height },
        { "tiles", std::move(tiles) }, { "bytes", bytes } }.dump() + "\n";
    // The tiles go out one at a time through a buffer of one tile, so a
    // whole first frame never sits in memory twice.
    std::lock_guard lock(s.writing);
    if (s.broken)
        return;
    if (!writeAll(s.fd, line.data(), line.size())) {
        s.broken = true;
        return;
    }
    for (const Tile& tile : changed) {
        s.payload.clear();
        for (int y = tile.y; y < tile.y + tile.h; ++y) {
            const std::uint32_t* row = pixels + std::size_t(y) * stride + tile.x;
            for (int x = 0; x < tile.w; ++x) {
                // Premultiplied ARGB words of an opaque screen: the colour as it stands.
                std::uint32_t p = row[x];
                s.payload.push_back(std::uint8_t(p >> 16));
                s.payload.push_back(std::uint8_t(p >> 8));
                s.payload.push_back(std::uint8_t(p));
                s.payload.push_back(255);
            }
        }
        if (!writeAll(s.fd, s.payload.data(), s.payload.size())) {
            s.broken = true;
            return;
        }
    }
}

void scheduleFrameIfNeeded()
{
    Stream& s = stream();
    if (s.scheduled || s.broken)
        return;
    if (s.sentFirst && platform::displayGeneration() == s.drawnGeneration && !platform::screenIsAnimating())
        return;
    s.scheduled = true;
    // Never due at once: a frame that takes longer than its interval would
    // otherwise be followed by another already due, and a request's run
    // until idle would not end while an animation lasts.
    double due = std::max(platform::now() + minimumFrameGap, s.lastFrameTime + 1.0 / ScreenStream::framesPerSecond);
    NSRunLoop::mainRunLoop()->schedule(due, [] { sendFrame(); });
}

bool isProductNotification(std::string_view name)
{
    return name.rfind("Tavrin", 0) == 0 || name.rfind("EKRS", 0) == 0;
}

}

void ScreenStream::start(int fd)
{
    Stream& s = stream();
    s.fd = fd;
    UIScreen* screen = UIScreen::mainScreen();
    s.framebuffer = std::make_unique<render::Framebuffer>(
        render::Screen { screen->bounds().size.width, screen->bounds().size.height, screen->scale() });

    NSRunLoop::mainRunLoop()->addCommitObserver([] { scheduleFrameIfNeeded(); });
    NSNotificationCenter::defaultCenter()->addObserverForName(std::nullopt, nullptr, [](NSNotification* notification) {
        const std::string& name = notification->name();
        if (!isProductNotification(name))
            return;
        json keys = json::array();
        for (const auto& [key, value] : notification->userInfo())
            keys.push_back(key);
        rt::Object* object = notification->object();
        send({ { "type", "notification" }, { "time", platform::now() }, { "name", name },
                 { "object", object && object->isa() ? json(object->isa()->name()) : json(nullptr) }, { "userInfo", std::move(keys) } },
            nullptr);
    });
    scheduleFrameIfNeeded();
}

}
