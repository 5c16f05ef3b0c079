#include "sim/springboard/ScreenStream.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LineChannel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/render/Framebuffer.h"
#include "platform/render/Node.h"
#include "platform/runtime/Class.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/ViewAnimator.h"
#include "sim/springboard/ControlServer.h"
#include "sim/state/TileCode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

using nlohmann::json;

constexpr double minimumFrameGap = 0.001;
constexpr std::size_t largestKeptPayload = 2 << 20;
// How long the screen stays still before the memory its frames freed goes
// back to the system.
constexpr double settleSeconds = 1;
// How long a due frame gives way to waiting requests at most.
constexpr double longestYield = 0.05;
// The longest a frame is taken to cost when the next one is paced.
constexpr double longestFrameCost = 0.1;
// How long the next frame waits at most for the pages to show the last one.
constexpr double longestWaitForPages = 0.1;

struct Stream {
    int fd { -1 };
    bool broken { false };
    std::mutex writing;

    // Frames are drawn into the two in turn: the other one holds the last
    // frame drawn, which is the last one sent, to compare against.
    std::unique_ptr<render::Framebuffer> framebuffers[2];
    // What each was drawn from, so that it is drawn again only where the
    // screen changed since (none yet: drawn whole).
    std::optional<std::vector<render::Node>> drawnFrom[2];
    int drawing { 0 };
    bool sentFirst { false };
    std::uint64_t frameNumber { 0 };
    std::uint64_t drawnGeneration { 0 };
    bool scheduled { false };
    bool trimScheduled { false };
    double lastFrameTime { 0 };   // when the last frame began to be drawn
    double lastFrameEnd { 0 };    // and when it had gone
    double dueTime { 0 };
    std::uint64_t shownFrame { 0 };   // the last frame the supervisor's pages have shown
    std::uint64_t dueToken { 0 };     // which scheduled draw is the one due
    std::vector<std::uint32_t> tile;        // one tile's pixels, as they go out
    std::vector<std::uint8_t> payload;      // one frame's tiles, coded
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

void send(json header, const void* data = nullptr, std::size_t size = 0)
{
    Stream& s = stream();
    if (data)
        header["bytes"] = size;
    std::string line = header.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::lock_guard lock(s.writing);
    if (s.broken)
        return;
    if (!writeAll(s.fd, line.data(), line.size()) || (size && !writeAll(s.fd, data, size)))
        s.broken = true;
}

void trimWhenStill();
void sendFrame(std::uint64_t token);

// When the next frame may be drawn.
double frameDue(bool waitForPages)
{
    Stream& s = stream();
    // Never due at once: a frame that takes longer than its interval would
    // otherwise be followed by another already due, and a request's run
    // until idle would not end while an animation lasts.
    // Frames take at most half of SpringBoard's time: on a machine where one
    // costs more than half a frame's interval, the page that shows them (and
    // the touches that change them) get the other half.
    // (A clock set forward while a frame was drawn does not stall the next.)
    double cost = std::clamp(s.lastFrameEnd - s.lastFrameTime, 0.0, longestFrameCost);
    double due = std::max({ platform::now() + minimumFrameGap, s.lastFrameTime + 1.0 / ScreenStream::framesPerSecond, s.lastFrameEnd + cost });
    // Nor is a frame drawn while the pages still take in the last one: on a
    // machine of few cores the two would slow each other, and the page would
    // show the last frame later. A page that does not answer is not waited
    // for long.
    if (waitForPages && s.frameNumber > s.shownFrame)
        due = std::max(due, s.lastFrameEnd + longestWaitForPages);
    return due;
}

void scheduleFrameAt(double due)
{
    Stream& s = stream();
    s.scheduled = true;
    s.dueTime = due;
    std::uint64_t token = ++s.dueToken;
    NSRunLoop::mainRunLoop()->schedule(due, [token] { sendFrame(token); });
}

// The supervisor's pages have shown every frame up to `frame`: a frame held
// back for them is drawn as soon as it may be.
void framesShown(std::uint64_t frame)
{
    Stream& s = stream();
    s.shownFrame = std::max(s.shownFrame, frame);
    if (s.scheduled && s.shownFrame >= s.frameNumber) {
        double due = frameDue(false);
        if (due < s.dueTime)
            scheduleFrameAt(due);
    }
}

// Draws the screen and sends the tiles that changed since the last frame.
void sendFrame(std::uint64_t token)
{
    Stream& s = stream();
    if (token != s.dueToken)
        return;
    // A request that waits (a touch, most often) goes first, for a while: its
    // effect is then in this frame rather than a frame later.
    if (ControlServer::requestWaiting() && platform::now() < s.dueTime + longestYield) {
        NSRunLoop::mainRunLoop()->schedule(platform::now(), [token] { sendFrame(token); });
        return;
    }
    s.scheduled = false;
    s.lastFrameTime = platform::now();
    s.drawnGeneration = platform::displayGeneration();
    render::Framebuffer& fb = *s.framebuffers[s.drawing];
    std::vector<render::Node> roots = platform::panelRoots();
    if (s.drawnFrom[s.drawing])
        fb.redrawFrame(*s.drawnFrom[s.drawing], roots);
    else
        fb.drawFrame(roots);
    s.drawnFrom[s.drawing] = std::move(roots);
    s.drawing = 1 - s.drawing;

    const int width = fb.pixelWidth(), height = fb.pixelHeight();
    const int stride = fb.stride() / 4;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(fb.pixels());
    const auto* previous = reinterpret_cast<const std::uint32_t*>(s.framebuffers[s.drawing]->pixels());

    const int tileWidth = ScreenStream::tileWidth, tileHeight = ScreenStream::tileHeight;
    std::uint32_t tiles = 0;
    std::size_t used = 0;
    for (int ty = 0; ty < height; ty += tileHeight) {
        for (int tx = 0; tx < width; tx += tileWidth) {
            int w = std::min(tileWidth, width - tx), h = std::min(tileHeight, height - ty);
            bool differs = !s.sentFirst;
            for (int y = ty; y < ty + h && !differs; ++y)
                differs = std::memcmp(pixels + std::size_t(y) * stride + tx, previous + std::size_t(y) * stride + tx, std::size_t(w) * 4) != 0;
            if (!differs)
                continue;
            used = tilecode::appendTile(s.payload, used, pixels + std::size_t(ty) * stride + tx, stride, tx, ty, w, h, s.tile);
            ++tiles;
        }
    }
    if (!tiles && s.sentFirst) {
        s.lastFrameEnd = platform::now();
        return;
    }
    s.sentFirst = true;
    send({ { "type", "frame" }, { "frame", ++s.frameNumber }, { "width", width }, { "height", height }, { "tiles", tiles } }, s.payload.data(), used);
    // A screen of noise codes to more than its pixels; keep no such buffer
    // for good.
    if (s.payload.size() > largestKeptPayload)
        std::vector<std::uint8_t>().swap(s.payload);
    s.lastFrameEnd = platform::now();
    trimWhenStill();
}

// Drawing frees large blocks between many small ones (blurred backdrops,
// layers), which the allocator keeps: after an animation SpringBoard would
// hold a third more than it uses for good. Once the screen is still, they
// go back.
void trimWhenStill()
{
    Stream& s = stream();
    if (s.trimScheduled)
        return;
    s.trimScheduled = true;
    // While frames follow each other, look again a settling time later.
    NSRunLoop::mainRunLoop()->schedule(std::max(s.lastFrameTime, platform::now() - settleSeconds / 2) + settleSeconds, [] {
        Stream& s = stream();
        s.trimScheduled = false;
        if (s.scheduled || platform::now() - s.lastFrameTime < settleSeconds) {
            trimWhenStill();
            return;
        }
        ::malloc_trim(0);
    });
}

void scheduleFrameIfNeeded()
{
    Stream& s = stream();
    if (s.scheduled || s.broken)
        return;
    // Unchanged views draw the same picture again unless an animation runs
    // or the last picture had text scrolling in it; a marquee whose text fits,
    // or one nothing shows, moves nothing.
    bool moving = platform::now() < platform::ViewAnimator::animatingUntil() || s.framebuffers[1 - s.drawing]->showsScrollingText();
    if (s.sentFirst && platform::displayGeneration() == s.drawnGeneration && !moving)
        return;
    scheduleFrameAt(frameDue(true));
}

// Reads what the supervisor says back on the stream's descriptor: a line
// {"type":"shown","frame":N} when its pages have shown frame N.
void readReplies(int fd)
{
    // A line too long to be a reply is not one.
    platform::LineChannel replies(fd, 4096);
    for (std::string line; replies.next(line);) {
        json reply = json::parse(line, nullptr, false);
        if (reply.is_object() && reply.value("type", "") == "shown" && reply.contains("frame") && reply["frame"].is_number_integer()
            && reply["frame"].get<std::int64_t>() > 0) {
            std::uint64_t frame = reply["frame"].get<std::uint64_t>();
            platform::dispatch::async([frame] { framesShown(frame); });
        }
    }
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
    // Group layers as large as the screen are made and freed at every frame
    // of a fade. Kept in the heap rather than mapped and unmapped each time,
    // their memory is reused instead of faulted in anew (some milliseconds a
    // frame); trimWhenStill gives it back once the screen is still.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    UIScreen* screen = UIScreen::mainScreen();
    for (auto& framebuffer : s.framebuffers)
        framebuffer = std::make_unique<render::Framebuffer>(
            render::Screen { screen->portraitSize().width, screen->portraitSize().height, screen->scale() });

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
            nullptr, 0);
    });
    std::thread(readReplies, fd).detach();
    scheduleFrameIfNeeded();
}

}
