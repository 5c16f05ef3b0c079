#include "sim/state/TileCode.h"

#include <algorithm>

namespace sim::tilecode {

namespace {

// Walks a code's stretches; `stretch(head, at)` sees each head and where its
// pixels start. False when the code is malformed or covers another count.
template<typename Stretch>
bool walk(const char* code, std::size_t size, std::size_t count, Stretch stretch)
{
    if (size % 4)
        return false;
    std::size_t at = 0, filled = 0;
    while (at < size) {
        const std::uint32_t head = readWord(code + at);
        at += 4;
        const std::size_t n = head >> 1, words = (head & 1) ? 1 : n;
        if (n == 0 || n > count - filled || (size - at) / 4 < words)
            return false;
        stretch(head, filled, code + at);
        at += words * 4;
        filled += n;
    }
    return filled == count;
}

}

bool decode(const char* code, std::size_t size, std::uint32_t* pixels, std::size_t count)
{
    return walk(code, size, count, [&](std::uint32_t head, std::size_t filled, const char* data) {
        const std::size_t n = head >> 1;
        if (head & 1) {
            std::fill_n(pixels + filled, n, readWord(data));
        } else {
            for (std::size_t i = 0; i < n; ++i)
                pixels[filled + i] = readWord(data + i * 4);
        }
    });
}

bool covers(const char* code, std::size_t size, std::size_t count)
{
    return walk(code, size, count, [](std::uint32_t, std::size_t, const char*) { });
}

}
