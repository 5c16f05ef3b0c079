#include "sim/live/ScreenMirror.h"

#include "sim/springboard/ScreenStream.h"

#include <cstring>
#include <random>

namespace sim {

namespace {

void word(std::string& out, std::uint32_t value)
{
    char bytes[4] = { char(value), char(value >> 8), char(value >> 16), char(value >> 24) };
    out.append(bytes, 4);
}

// The largest screen a frame may describe, in device pixels a side.
constexpr int maximumSide = 16384;

}

ScreenMirror::ScreenMirror()
    : m_epoch(std::random_device {}() | 1)
{
}

bool ScreenMirror::apply(const nlohmann::json& header, const std::string& pixels)
{
    int width = header.value("width", 0), height = header.value("height", 0);
    const auto& tiles = header.value("tiles", nlohmann::json::array());
    if (width <= 0 || height <= 0 || width > maximumSide || height > maximumSide || !tiles.is_array())
        return false;

    std::lock_guard lock(m_mutex);
    const int size = ScreenStream::tileSize;
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_columns = (width + size - 1) / size;
        m_rows = (height + size - 1) / size;
        m_rgba.assign(std::size_t(width) * height * 4, 0);
        m_tileUpdate.assign(std::size_t(m_columns) * m_rows, 0);
    }
    // Check every tile before changing anything.
    std::size_t expected = 0;
    for (const auto& tile : tiles) {
        if (!tile.is_array() || tile.size() != 4)
            return false;
        int x = tile[0], y = tile[1], w = tile[2], h = tile[3];
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x % size || y % size || w > size || h > size || x + w > width || y + h > height)
            return false;
        expected += std::size_t(w) * h * 4;
    }
    if (expected != pixels.size())
        return false;

    ++m_update;
    const char* source = pixels.data();
    for (const auto& tile : tiles) {
        int x = tile[0], y = tile[1], w = tile[2], h = tile[3];
        for (int row = 0; row < h; ++row) {
            std::memcpy(&m_rgba[(std::size_t(y + row) * width + x) * 4], source, std::size_t(w) * 4);
            source += std::size_t(w) * 4;
        }
        m_tileUpdate[std::size_t(y / size) * m_columns + x / size] = m_update;
    }
    m_changed.notify_all();
    return true;
}

bool ScreenMirror::updateSince(std::uint32_t have, std::uint32_t epoch, std::chrono::milliseconds timeout, std::string& out)
{
    std::unique_lock lock(m_mutex);
    if (epoch != m_epoch || have > m_update)
        have = 0;
    if (!m_changed.wait_for(lock, timeout, [&] { return m_stopped || m_update > have; }) || m_stopped)
        return false;

    const int size = ScreenStream::tileSize;
    std::vector<int> changed;
    for (int index = 0; index < m_columns * m_rows; ++index) {
        if (m_tileUpdate[index] > have)
            changed.push_back(index);
    }
    out.clear();
    out.reserve(24 + changed.size() * (16 + std::size_t(size) * size * 4));
    out.append("TVF1", 4);
    word(out, m_update);
    word(out, m_epoch);
    word(out, std::uint32_t(m_width));
    word(out, std::uint32_t(m_height));
    word(out, std::uint32_t(changed.size()));
    for (int index : changed) {
        int x = (index % m_columns) * size, y = (index / m_columns) * size;
        int w = std::min(size, m_width - x), h = std::min(size, m_height - y);
        word(out, x);
        word(out, y);
        word(out, w);
        word(out, h);
        for (int row = 0; row < h; ++row)
            out.append(reinterpret_cast<const char*>(&m_rgba[(std::size_t(y + row) * m_width + x) * 4]), std::size_t(w) * 4);
    }
    return true;
}

bool ScreenMirror::copy(int& width, int& height, std::vector<std::uint8_t>& rgba) const
{
    std::lock_guard lock(m_mutex);
    if (m_update == 0)
        return false;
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
