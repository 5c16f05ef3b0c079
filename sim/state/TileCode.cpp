#include "sim/state/TileCode.h"

#include <algorithm>

namespace sim::tilecode {

namespace {

// Walks a code's stretches; `stretch(head, filled, data)` sees each head,
// where its pixels start and the words that follow it. False when the code is
// malformed or covers another count.
template<typename Stretch>
bool walk(const char* code, std::size_t size, std::size_t width, std::size_t count, Stretch stretch)
{
    if (size % 4)
        return false;
    std::size_t at = 0, filled = 0;
    while (at < size) {
        const std::uint32_t head = readWord(code + at);
        at += 4;
        const std::uint32_t kind = head & 3;
        const std::size_t n = head >> 2;
        const std::size_t words = kind == literalStretch ? n : kind == runStretch ? 1 : 0;
        if (n == 0 || n > count - filled || (size - at) / 4 < words)
            return false;
        if (kind == 3 || (kind == fromAboveStretch && (width == 0 || filled < width)))
            return false;
        stretch(head, filled, code + at);
        at += words * 4;
        filled += n;
    }
    return filled == count;
}

}

bool decode(const char* code, std::size_t size, std::uint32_t* pixels, std::size_t width, std::size_t count)
{
    return walk(code, size, width, count, [&](std::uint32_t head, std::size_t filled, const char* data) {
        const std::size_t n = head >> 2;
        switch (head & 3) {
        case runStretch:
            std::fill_n(pixels + filled, n, readWord(data));
            break;
        case fromAboveStretch:
            // Pixel by pixel: a stretch longer than a row repeats what it wrote.
            for (std::size_t i = filled; i < filled + n; ++i)
                pixels[i] = pixels[i - width];
            break;
        default:
            for (std::size_t i = 0; i < n; ++i)
                pixels[filled + i] = readWord(data + i * 4);
        }
    });
}

bool covers(const char* code, std::size_t size, std::size_t width, std::size_t count)
{
    return walk(code, size, width, count, [](std::uint32_t, std::size_t, const char*) { });
}

}
