/*
 * Holds the last picture of the device screen as one coded string per tile, each stamped with the
 * update that last changed it. apply checks a whole frame before storing any of it, then bumps the
 * update counter and wakes waiters. nextUpdate and updateSince block until an update newer than
 * the page's exists, then join the codes of every newer tile. copy decodes, on demand, only the
 * tiles changed since its last call into a full RGBA buffer. One mutex guards all of it, and stop
 * releases every waiter.
 */
#include "sim/live/ScreenMirror.h"

#include "sim/springboard/ScreenStream.h"
#include "sim/state/TileCode.h"

#include <bit>
#include <cstring>
#include <random>

namespace sim {

namespace {

// Pixels are copied as words into the RGBA bytes of the copy.
static_assert(std::endian::native == std::endian::little);

// The largest screen a frame may describe, in device pixels a side.
constexpr int maximumSide = 16384;

}

// Or-ing with 1 keeps the epoch from ever being 0, so a page that sends epoch 0 never matches and
// gets the whole screen.
ScreenMirror::ScreenMirror()
    : m_epoch(std::random_device {}() | 1)
{
}

bool ScreenMirror::apply(const nlohmann::json& header, const std::string& payload)
{
    int width = header.value("width", 0), height = header.value("height", 0);
    std::size_t count = header.value("tiles", std::size_t(0));
    if (width <= 0 || height <= 0 || width > maximumSide || height > maximumSide)
        return false;

    std::lock_guard lock(m_mutex);
    const int tileWidth = ScreenStream::tileWidth, tileHeight = ScreenStream::tileHeight;
    // Tiles are counted rounding up, so a width one pixel over two tile widths gives three
    // columns, the last one a pixel wide.
    const int columns = (width + tileWidth - 1) / tileWidth, rows = (height + tileHeight - 1) / tileHeight;
    if (count > std::size_t(columns) * rows)
        return false;

    // Check every tile before changing anything.
    struct Tile {
        int x, y, w, h;
        std::size_t at, length;     // the tile in the payload, its header and padding included
    };
    std::vector<Tile> tiles;
    tiles.reserve(count);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // `at` never passes the payload's size, because each tile's end is checked before it moves
        // there, so this unsigned subtraction cannot wrap.
        if (payload.size() - at < tilecode::tileHeaderWords * 4)
            return false;
        const char* word = payload.data() + at;
        std::uint32_t x = tilecode::readWord(word), y = tilecode::readWord(word + 4), w = tilecode::readWord(word + 8),
                      h = tilecode::readWord(word + 12), bytes = tilecode::readWord(word + 16);
        // A tile must start on the grid, be no larger than a tile, and fit on the screen. x and y
        // are checked inside it before width - x and height - y, so those cannot wrap.
        if (x % tileWidth || y % tileHeight || w == 0 || h == 0 || w > std::uint32_t(tileWidth) || h > std::uint32_t(tileHeight)
            || x >= std::uint32_t(width) || y >= std::uint32_t(height) || w > width - x || h > height - y)
            return false;
        const std::size_t codeAt = at + tilecode::tileHeaderWords * 4, end = codeAt + tilecode::paddedCodeBytes(bytes);
        if (payload.size() < end)
            return false;
        // copy relies on this check: it decodes stored codes without checking them again.
        if (!tilecode::covers(payload.data() + codeAt, bytes, w, std::size_t(w) * h))
            return false;
        // Padding must be zero, and after the loop nothing may trail the last tile.
        for (std::size_t pad = codeAt + bytes; pad < end; ++pad) {
            if (payload[pad])
                return false;
        }
        tiles.push_back({ int(x), int(y), int(w), int(h), at, end - at });
        at = end;
    }
    if (at != payload.size())
        return false;

    // A new size resets the picture to zero bytes and both stamps to 0. Tiles this frame leaves
    // out are then neither sent nor drawn until a later frame supplies them.
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_columns = columns;
        m_rows = rows;
        m_rgba.assign(std::size_t(width) * height * 4, 0);
        m_tileUpdate.assign(std::size_t(m_columns) * m_rows, 0);
        m_tileDrawn.assign(std::size_t(m_columns) * m_rows, 0);
        m_tileCode.assign(std::size_t(m_columns) * m_rows, std::string());
    }
    ++m_update;
    const auto frame = header.find("frame");
    // Only a positive integer frame number is kept; anything else records 0.
    m_frame = frame != header.end() && frame->is_number_integer() && frame->get<std::int64_t>() > 0 ? frame->get<std::uint64_t>() : 0;
    // The tiles are decoded into the copy only when a picture asks for it:
    // pages wait for nothing but their codes.
    for (const Tile& tile : tiles) {
        // If one frame sends two tiles for the same place, the later one's code is kept.
        std::size_t index = std::size_t(tile.y / tileHeight) * m_columns + tile.x / tileWidth;
        m_tileUpdate[index] = m_update;
        m_tileCode[index].assign(payload, tile.at, tile.length);
    }
    m_changed.notify_all();
    return true;
}

void ScreenMirror::onShown(std::function<void(std::uint64_t frame)> handler)
{
    std::lock_guard lock(m_mutex);
    m_shown = std::move(handler);
}

void ScreenMirror::pageShown(std::uint32_t have, std::uint32_t epoch)
{
    std::unique_lock lock(m_mutex);
    // Only a page showing the current update of this epoch counts, and nothing counts before the
    // first frame.
    if (!m_shown || epoch != m_epoch || have != m_update || m_update == 0)
        return;
    auto shown = m_shown;
    std::uint64_t frame = m_frame;
    // The handler is copied and called after the lock is released, so it may call back into the
    // mirror without deadlocking.
    lock.unlock();
    shown(frame);
}

bool ScreenMirror::updateSince(std::uint32_t have, std::uint32_t epoch, std::chrono::milliseconds timeout, std::string& out)
{
    pageShown(have, epoch);
    return nextUpdate(have, epoch, timeout, out);
}

bool ScreenMirror::nextUpdate(std::uint32_t have, std::uint32_t epoch, std::chrono::milliseconds timeout, std::string& out)
{
    std::unique_lock lock(m_mutex);
    // An unknown epoch, or a number ahead of the mirror's from before a restart, gets every tile.
    if (epoch != m_epoch || have > m_update)
        have = 0;
    // wait_for is false on a timeout with nothing new. A stop also answers false, even if an
    // update came in.
    if (!m_changed.wait_for(lock, timeout, [&] { return m_stopped || m_update > have; }) || m_stopped)
        return false;

    std::size_t count = 0, bytes = 0;
    for (std::size_t index = 0; index < m_tileUpdate.size(); ++index) {
        if (m_tileUpdate[index] > have) {
            ++count;
            bytes += m_tileCode[index].size();
        }
    }
    out.clear();
    // 24 is the four-byte tag plus five words.
    out.reserve(24 + bytes);
    out.append("TVF4", 4);
    tilecode::appendWord(out, m_update);
    tilecode::appendWord(out, m_epoch);
    tilecode::appendWord(out, std::uint32_t(m_width));
    tilecode::appendWord(out, std::uint32_t(m_height));
    tilecode::appendWord(out, std::uint32_t(count));
    for (std::size_t index = 0; index < m_tileUpdate.size(); ++index) {
        if (m_tileUpdate[index] > have)
            out += m_tileCode[index];
    }
    return true;
}

bool ScreenMirror::copy(int& width, int& height, std::vector<std::uint8_t>& rgba) const
{
    std::lock_guard lock(m_mutex);
    if (m_update == 0)
        return false;
    for (std::size_t index = 0; index < m_tileCode.size(); ++index) {
        // Tiles whose current code is already in m_rgba are skipped, so a picture costs only the
        // tiles changed since the last one.
        if (m_tileDrawn[index] == m_tileUpdate[index])
            continue;
        // Checked when the frame came: the header, then a code that covers the tile.
        const std::string& tile = m_tileCode[index];
        const int x = int(tilecode::readWord(&tile[0])), y = int(tilecode::readWord(&tile[4])), w = int(tilecode::readWord(&tile[8])),
                  h = int(tilecode::readWord(&tile[12]));
        const std::size_t bytes = tilecode::readWord(&tile[16]);
        m_scratch.resize(std::size_t(w) * h);
        tilecode::decode(tile.data() + tilecode::tileHeaderWords * 4, bytes, m_scratch.data(), std::size_t(w), m_scratch.size());
        // Each scratch word is one pixel whose little-endian bytes are already in RGBA order, so
        // each row copies straight into the screen buffer.
        for (int row = 0; row < h; ++row)
            std::memcpy(&m_rgba[(std::size_t(y + row) * m_width + x) * 4], &m_scratch[std::size_t(row) * w], std::size_t(w) * 4);
        m_tileDrawn[index] = m_tileUpdate[index];
    }
    width = m_width;
    height = m_height;
    rgba = m_rgba;
    return true;
}

std::uint32_t ScreenMirror::update() const
{
    std::lock_guard lock(m_mutex);
    return m_update;
}

void ScreenMirror::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

}
